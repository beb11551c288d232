// foucault-replay [--log FILE] SCRIPT OUTDIR: the program on the headless
// backend, keys from a script, snapshots and an event log written to
// OUTDIR; with a test log, as the window program keeps one.
//
// Exit status: the program's own exit code when it ends by itself, 3 when the
// script runs out while the program waits for a key, 2 when the command
// line, the script or the output folder cannot be used, 1 when the test log
// cannot (one line on stderr saying why).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/headless/replay.hpp"
#include "commands/command_line.hpp"
#include "commands/logged_run.hpp"
#include "foucault/version.hpp"
#include "log/log_file.hpp"
#include "program/flow.hpp"
#include "snapshot/snapshot.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kUnusable = foucault::kUsageError;
constexpr int kBadLog = 1;
constexpr const char* kUsage = "usage: foucault-replay [--log FILE] SCRIPT OUTDIR (SCRIPT - reads standard input)";

int Fail(const std::string& reason) {
  std::fprintf(stderr, "foucault-replay: %s\n", reason.c_str());
  return kUnusable;
}

// Raised from inside a replay when OUTDIR stops taking files: the replay is
// abandoned and the tool exits 2.
struct OutputFailed {
  std::string reason;
};

bool ReadScript(const std::string& arg, std::string& text, std::string& error) {
  if (arg == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      error = "cannot read the script from standard input";
      return false;
    }
    return true;
  }
  std::error_code ec;
  if (fs::is_directory(arg, ec)) {
    error = std::string("cannot read the script ") + arg + ": it is a folder";
    return false;
  }
  std::ifstream in(arg, std::ios::binary);
  if (!in) {
    error = std::string("cannot read the script ") + arg + ": " + std::strerror(errno);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = std::string("cannot read the script ") + arg;
    return false;
  }
  return true;
}

// Removes the folders a MakeOutputFolder made (deepest first).
void RemoveFolders(const std::vector<fs::path>& made) {
  std::error_code ec;
  for (const fs::path& folder : made) fs::remove(folder, ec);
}

// Creates OUTDIR and any missing folders above it, listing in `made` those
// it created, deepest first. If that fails part way, the folders made so far
// are removed again, so that a failure leaves nothing behind.
bool MakeOutputFolder(const fs::path& outdir, std::vector<fs::path>& made, std::string& error) {
  std::error_code ec;
  made.clear();
  if (fs::is_directory(outdir, ec)) return true;
  if (fs::exists(fs::symlink_status(outdir, ec))) {
    error = "cannot use the output folder " + outdir.string() + ": it exists and is not a folder";
    return false;
  }
  std::vector<fs::path> missing;  // deepest first
  for (fs::path p = outdir; !p.empty(); p = p.parent_path()) {
    if (fs::exists(fs::symlink_status(p, ec))) break;
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (std::size_t i = missing.size(); i-- > 0;) {
    std::error_code made_ec, check_ec;
    if (!fs::create_directory(missing[i], made_ec) && !fs::is_directory(missing[i], check_ec)) {
      error = "cannot create the output folder " + missing[i].string() + ": " + made_ec.message();
      RemoveFolders(std::vector<fs::path>(missing.begin() + static_cast<std::ptrdiff_t>(i) + 1, missing.end()));
      return false;
    }
  }
  made = missing;
  if (!fs::is_directory(outdir, ec)) {
    RemoveFolders(made);
    error = "cannot use the output folder " + outdir.string();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(
      "Runs the program without a window: types the keys of SCRIPT (\"-\" reads standard input) and\n"
      "writes the screens it asks for, with an event log, to OUTDIR. With --log FILE the run keeps\n"
      "its tests in that test log, as foucault FILE does.",
      "foucault-replay");
  foucault::UseHelpLayout(app);
  std::string script_arg, outdir_arg, log_arg;
  app.add_option("--log", log_arg, "a test log: its last test is entered after the title, new tests are appended")
      ->type_name("FILE");
  app.add_option("SCRIPT", script_arg, "the keys to type, one character a key, {Enter} and the like for others")
      ->required();
  app.add_option("OUTDIR", outdir_arg, "the folder for the pictures and log.txt; made if missing")->required();
  app.set_version_flag("--version", "foucault-replay " FOUCAULT_VERSION, "Show the version and exit");
  // One line, as every refusal of this tool is: the problem and the usage.
  const auto refuse = [](const std::string& problem) { return Fail(problem + "; " + kUsage); };
  if (const auto code = foucault::ParseCommandLine(app, argc, argv, refuse)) return *code;

  // Everything about the script is checked before anything is written.
  std::string text, error;
  if (!ReadScript(script_arg, text, error)) return Fail(error);
  std::vector<foucault::ScriptItem> script;
  if (!foucault::ParseScript(text, script, error)) return Fail(error);
  // log.txt is the event log: a snapshot of that name would write over it.
  for (const auto& item : script)
    if (item.kind == foucault::ScriptItem::Kind::Snap && item.name == "log")
      return Fail("the snapshot name \"log\" is taken by the event log, log.txt");

  const fs::path outdir = outdir_arg;
  if (outdir.empty()) return Fail("the output folder name is empty");
  std::vector<fs::path> made;
  if (!MakeOutputFolder(outdir, made, error)) return Fail(error);

  // Then the test log; a log that cannot be used leaves nothing in OUTDIR.
  foucault::LogOpening test_log;
  foucault::ProgramOptions program;
  if (!log_arg.empty()) {
    foucault::KeepFileSizeLimitsReportable();
    test_log = foucault::OpenLog(log_arg);
    if (!test_log.ok()) {
      RemoveFolders(made);
      std::fprintf(stderr, "foucault-replay: %s\n", test_log.error.c_str());
      return kBadLog;
    }
    program = foucault::LoggingOptions(*test_log.file, test_log.records, [](const std::string& problem) {
      std::fprintf(stderr, "foucault-replay: the test is not kept: %s\n", problem.c_str());
    });
  }
  const fs::path log_path = outdir / "log.txt";
  std::ofstream log(log_path, std::ios::binary | std::ios::trunc);
  if (!log) return Fail("cannot write " + log_path.string() + ": " + std::strerror(errno));

  foucault::ReplayOptions options;
  options.log = [&](const std::string& line) {
    log << line << '\n' << std::flush;
    if (!log) throw OutputFailed{"cannot write " + log_path.string()};
  };
  options.snap = [&](const foucault::Snapshot& snap) {
    std::string err;
    if (!foucault::WritePng(snap, (outdir / (snap.name + ".png")).string(), err)) throw OutputFailed{err};
    const fs::path txt_path = outdir / (snap.name + ".txt");
    std::ofstream txt(txt_path, std::ios::binary | std::ios::trunc);
    txt << snap.Text() << std::flush;
    if (!txt) throw OutputFailed{"cannot write " + txt_path.string()};
  };
  try {
    return foucault::Replay(script, options, [&](foucault::Screen& screen, const foucault::HeadlessBackend& backend) {
      // A key typed ahead right after the scale's Enter is thrown away (so
      // that it is taken for no menu choice): say where it stands, for a
      // script that lacks a {wait} there. log.txt is the program's alone.
      program.key_discarded = [&](const foucault::KeyText& key) {
        const foucault::ScriptItem* item = backend.LastKey();
        std::fprintf(stderr,
                     "foucault-replay: %s: the key %s, typed ahead after the scale, was thrown away before the menu (a "
                     "{wait} before it keeps it)\n",
                     item ? foucault::ScriptPosition(text, item->offset).c_str() : "?",
                     foucault::ScriptKeyName(key).c_str());
      };
      return foucault::RunProgramWith(screen, program);
    });
  } catch (const OutputFailed& failure) {
    return Fail(failure.reason);
  }
}
