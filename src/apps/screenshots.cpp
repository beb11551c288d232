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
#include "commands/command_line.hpp"
#include "foucault/version.hpp"
#include "program/flow.hpp"
#include "snapshot/png_rgb.hpp"

namespace fs = std::filesystem;

namespace {

int Screenshots(int argc, char** argv) {
  CLI::App app(
      "Replays every SESSIONS/*.keys key script and writes each of its snapshots as a full-colour\n"
      "OUT/NAME.png: the pictures of the guide.",
      "foucault-screenshots");
  foucault::UseHelpLayout(app);
  std::string sessions_dir, out_dir;
  app.add_option("SESSIONS", sessions_dir, "the folder of the key scripts (NAME.keys)")->required();
  app.add_option("OUT", out_dir, "the folder for the pictures; made if missing")->required();
  app.set_version_flag("--version", "foucault-screenshots " FOUCAULT_VERSION, "Show the version and exit");
  if (const auto code = foucault::ParseCommandLine(app, argc, argv)) return *code;
  std::error_code ec;
  if (!fs::is_directory(sessions_dir, ec)) return foucault::UsageError(app, sessions_dir + " is not a folder");
  std::vector<fs::path> sessions;
  for (const auto& entry : fs::directory_iterator(sessions_dir))
    if (entry.path().extension() == ".keys") sessions.push_back(entry.path());
  std::sort(sessions.begin(), sessions.end());
  if (sessions.empty()) return foucault::UsageError(app, "no .keys sessions in " + sessions_dir);
  fs::create_directories(out_dir, ec);
  if (!fs::is_directory(out_dir, ec)) {
    std::fprintf(stderr, "foucault-screenshots: cannot make the folder %s\n", out_dir.c_str());
    return 1;
  }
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
      const std::string out = (fs::path(out_dir) / (snap.name + ".png")).string();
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

}  // namespace

int main(int argc, char** argv) {
  return foucault::GuardedMain("foucault-screenshots", [&] { return Screenshots(argc, argv); });
}
