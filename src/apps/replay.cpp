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
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/replay.hpp"
#include "commands/command_files.hpp"
#include "commands/command_line.hpp"
#include "commands/logged_run.hpp"
#include "foucault/version.hpp"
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

int ReplayTool(int argc, char** argv) {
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
  const foucault::Result<std::string> read = foucault::ReadCommandInput(script_arg, "the script");
  if (!read.ok()) return Fail(read.message());
  const std::string& text = *read;
  const foucault::Result<std::vector<foucault::ScriptItem>> script = foucault::ParseScript(text);
  if (!script.ok()) return Fail(script.message());
  // log.txt is the event log: a snapshot of that name would write over it.
  for (const auto& item : *script)
    if (item.kind == foucault::ScriptItem::Kind::kSnap && item.name == "log")
      return Fail("the snapshot name \"log\" is taken by the event log, log.txt");

  const fs::path outdir = outdir_arg;
  if (outdir.empty()) return Fail("the output folder name is empty");
  const foucault::Result<foucault::OutputFolder> folder = foucault::OutputFolder::Make(outdir);
  if (!folder.ok()) return Fail(folder.message());

  // Then the test log; a log that cannot be used leaves nothing in OUTDIR.
  std::unique_ptr<foucault::RunLog> test_log;
  if (!log_arg.empty()) {
    auto opened = foucault::OpenRunLog(log_arg, [](const std::string& problem) {
      std::fprintf(stderr, "foucault-replay: the test is not kept: %s\n", problem.c_str());
    });
    if (!opened.ok()) {
      folder->TakeBack();
      std::fprintf(stderr, "foucault-replay: %s\n", opened.message().c_str());
      return kBadLog;
    }
    test_log = std::move(*opened);
  }
  foucault::ProgramOptions program = test_log ? test_log->options : foucault::ProgramOptions{};
  const fs::path log_path = outdir / "log.txt";
  std::ofstream log(log_path, std::ios::binary | std::ios::trunc);
  if (!log) return Fail("cannot write " + log_path.string() + ": " + std::strerror(errno));

  foucault::ReplayOptions options;
  options.log = [&](const std::string& line) {
    log << line << '\n' << std::flush;
    if (!log) throw OutputFailed{"cannot write " + log_path.string()};
  };
  options.snap = [&](const foucault::Snapshot& snap) {
    const foucault::Status png = foucault::WritePng(snap, (outdir / (snap.name + ".png")).string());
    if (!png.ok()) throw OutputFailed{png.message()};
    const fs::path txt_path = outdir / (snap.name + ".txt");
    std::ofstream txt(txt_path, std::ios::binary | std::ios::trunc);
    txt << snap.Text() << std::flush;
    if (!txt) throw OutputFailed{"cannot write " + txt_path.string()};
  };
  try {
    return foucault::Replay(*script, options, [&](foucault::Screen& screen, const foucault::HeadlessBackend& backend) {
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

}  // namespace

int main(int argc, char** argv) {
  return foucault::GuardedMain("foucault-replay", [&] { return ReplayTool(argc, argv); });
}
