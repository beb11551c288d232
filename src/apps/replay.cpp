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
  const fs::path log_path = outdir / "log.txt";

  // No file the tool writes may be one it reads: the script, the test log.
  foucault::FilePlan plan;
  if (script_arg != "-") plan.Reads(script_arg, "the script");
  if (!log_arg.empty()) {
    plan.Reads(log_arg, "the test log");
    plan.Writes(foucault::HeldTestPath(log_arg, 1), "the test log's held tests");
  }
  plan.Writes(log_path.string(), "the event log");
  for (const auto& item : *script) {
    if (item.kind != foucault::ScriptItem::Kind::kSnap) continue;
    plan.Writes((outdir / (item.name + ".png")).string(), "the snapshot " + item.name + ".png");
    plan.Writes((outdir / (item.name + ".txt")).string(), "the snapshot " + item.name + ".txt");
  }
  if (const foucault::Status planned = plan.Check(); !planned.ok()) return Fail(planned.message());

  const foucault::Result<foucault::OutputFolder> folder = foucault::OutputFolder::Make(outdir);
  if (!folder.ok()) return Fail(folder.message());

  // Then the test log; a log that cannot be used leaves nothing in OUTDIR.
  std::unique_ptr<foucault::RunLog> test_log;
  if (!log_arg.empty()) {
    auto opened = foucault::OpenRunLog(log_arg, [](const foucault::LogNotice& notice) {
      std::fprintf(stderr, "foucault-replay: %s\n", notice.line.c_str());
    });
    if (!opened.ok()) {
      folder->TakeBack();
      std::fprintf(stderr, "foucault-replay: %s\n", opened.message().c_str());
      return kBadLog;
    }
    test_log = std::move(*opened);
  }
  foucault::ProgramOptions program = test_log ? test_log->options : foucault::ProgramOptions{};
  std::FILE* log = std::fopen(log_path.c_str(), "wb");
  if (!log) return Fail("cannot write " + log_path.string() + ": " + std::strerror(errno));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closing(log, std::fclose);

  foucault::ReplayOptions options;
  options.log = [&](const std::string& line) {
    errno = 0;
    if (std::fputs(line.c_str(), log) < 0 || std::fputc('\n', log) < 0 || std::fflush(log) != 0)
      throw OutputFailed{"cannot write " + log_path.string() + ": " + std::strerror(errno != 0 ? errno : EIO)};
  };
  options.snap = [&](const foucault::Snapshot& snap) {
    const foucault::Status png = foucault::WritePng(snap, (outdir / (snap.name + ".png")).string());
    if (!png.ok()) throw OutputFailed{png.message()};
    const foucault::Status txt = foucault::WriteWholeFile((outdir / (snap.name + ".txt")).string(), snap.Text());
    if (!txt.ok()) throw OutputFailed{txt.message()};
  };
  int code = 0;
  try {
    code = foucault::Replay(*script, options, [&](foucault::Screen& screen, const foucault::HeadlessBackend& backend) {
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
  // A test that did not reach the log is held beside it: the run did not
  // keep everything, and says where the rest is.
  if (test_log && !test_log->log.file.held().empty()) {
    const std::vector<std::string>& held = test_log->log.file.held();
    std::string files;
    for (const std::string& f : held) files += (files.empty() ? "" : ", ") + f;
    std::fprintf(stderr, "foucault-replay: %zu test%s not in %s: held in %s\n", held.size(),
                 held.size() == 1 ? " is" : "s are", log_arg.c_str(), files.c_str());
    return kBadLog;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  return foucault::GuardedMain("foucault-replay", [&] { return ReplayTool(argc, argv); });
}
