// foucault-screenshots SESSIONS OUT: replays every SESSIONS/*.keys script and
// writes each of its snapshots as a full-colour OUT/NAME.png, for the guide.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "control/replay.hpp"
#include "screen/png_rgb.hpp"

namespace fs = std::filesystem;

// Returns 2 for wrong arguments, 1 when a script did not parse or a picture was not written, and
// otherwise 0.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: foucault-screenshots SESSIONS OUT\n");
    return 2;
  }
  std::vector<fs::path> sessions;
  for (const auto& entry : fs::directory_iterator(argv[1]))
    if (entry.path().extension() == ".keys") sessions.push_back(entry.path());
  // A directory is listed in no fixed order, so sorting makes the order of replay and output
  // repeatable.
  std::sort(sessions.begin(), sessions.end());
  fs::create_directories(argv[2]);
  int failures = 0;
  for (const auto& path : sessions) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<foucault::ScriptItem> script;
    std::string error;
    if (!foucault::ParseScript(text, script, error)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      ++failures;
      continue;
    }
    foucault::ReplayOptions options;
    // Runs during Replay, once for each snapshot handed over. It holds failures by reference, so a
    // picture that fails still reaches the exit code while the replay goes on.
    options.snap = [&](const foucault::Snapshot& snap) {
      const std::string out = (fs::path(argv[2]) / (snap.name + ".png")).string();
      std::string err;
      if (!foucault::WriteRgbPng(snap, out, err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        ++failures;
      } else {
        std::printf("%s\n", out.c_str());
      }
    };
    foucault::Replay(script, options);
  }
  return failures == 0 ? 0 : 1;
}
