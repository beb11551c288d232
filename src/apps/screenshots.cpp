// foucault-screenshots SESSIONS OUT: replays every SESSIONS/*.keys script and
// writes each of its snapshots as a full-colour OUT/NAME.png, for the guide.
//
// The guide shows the pictures by name, so two snapshots of the same name
// (in one session or in two) would make one of them vanish: that is refused,
// as is a session that the program does not finish by itself, since such a
// script no longer walks through the screens it was written for.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "backends/headless/replay.hpp"
#include "program/flow.hpp"
#include "snapshot/png_rgb.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: foucault-screenshots SESSIONS OUT\n");
    return 2;
  }
  std::error_code ec;
  if (!fs::is_directory(argv[1], ec)) {
    std::fprintf(stderr, "foucault-screenshots: %s is not a folder\n", argv[1]);
    return 2;
  }
  std::vector<fs::path> sessions;
  for (const auto& entry : fs::directory_iterator(argv[1]))
    if (entry.path().extension() == ".keys") sessions.push_back(entry.path());
  std::sort(sessions.begin(), sessions.end());
  if (sessions.empty()) {
    std::fprintf(stderr, "foucault-screenshots: no .keys sessions in %s\n", argv[1]);
    return 2;
  }
  fs::create_directories(argv[2]);
  int failures = 0;
  std::map<std::string, fs::path> taken;  // snapshot name -> session that made it
  for (const auto& path : sessions) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const foucault::Result<std::vector<foucault::ScriptItem>> script = foucault::ParseScript(text);
    if (!script.ok()) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), script.message().c_str());
      ++failures;
      continue;
    }
    foucault::ReplayOptions options;
    options.snap = [&](const foucault::Snapshot& snap) {
      const auto [at, fresh] = taken.emplace(snap.name, path);
      if (!fresh) {
        std::fprintf(stderr, "%s: snapshot %s is also made by %s\n", path.c_str(), snap.name.c_str(),
                     at->second.c_str());
        ++failures;
        return;
      }
      const std::string out = (fs::path(argv[2]) / (snap.name + ".png")).string();
      if (const foucault::Status written = foucault::WriteRgbPng(snap, out); !written.ok()) {
        std::fprintf(stderr, "%s\n", written.message().c_str());
        ++failures;
      } else {
        std::printf("%s\n", out.c_str());
      }
    };
    const int code = foucault::Replay(*script, options, foucault::RunProgram);
    if (code != 0) {
      std::fprintf(stderr, "%s: the program did not end by itself (exit %d); end the session with 5\n", path.c_str(),
                   code);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
