// foucault [FILE]: the program in an SDL2 window, keeping its tests in the
// test log FILE when one is given.
#include <cstdio>
#include <memory>
#include <string>

#include "backends/sdl/sdl_backend.hpp"
#include "commands/command_line.hpp"
#include "commands/logged_run.hpp"
#include "foucault/version.hpp"
#include "program/flow.hpp"

namespace {

int Foucault(int argc, char** argv) {
  CLI::App app(
      "Reduces the knife-edge readings of a Foucault test of a concave mirror, in a window.\n"
      "With FILE, a test log: the program opens with its last test at the menu, and appends\n"
      "every new test to it.",
      "foucault");
  foucault::UseHelpLayout(app);
  std::string log_path;
  app.add_option("FILE", log_path, "the mirror's test log (TOML, conventionally NAME.foucault); created if missing");
  app.set_version_flag("--version", "foucault " FOUCAULT_VERSION, "Show the version and exit");
  if (const auto code = foucault::ParseCommandLine(app, argc, argv)) return *code;

  // The log is read and checked before any window opens. The window's
  // title says what became of each test, since a window started from the
  // desktop has no terminal for stderr.
  std::unique_ptr<foucault::RunLog> log;
  foucault::WindowBackend* window = nullptr;
  if (!log_path.empty()) {
    auto opened = foucault::OpenRunLog(log_path, [&window](const foucault::LogNotice& notice) {
      if (!notice.kept) std::fprintf(stderr, "foucault: %s\n", notice.line.c_str());
      if (!window) return;
      if (notice.kept) window->NoteInTitle("", true);
      window->NoteInTitle(notice.title, !notice.kept);
    });
    if (!opened.ok()) {
      std::fprintf(stderr, "foucault: %s\n", opened.message().c_str());
      return 1;
    }
    log = std::move(*opened);
  }

  auto backend = foucault::CreateSdlBackend();
  if (!backend.ok()) {
    std::fprintf(stderr, "foucault: cannot open a window: %s\n", backend.message().c_str());
    return 1;
  }
  window = backend->get();
  // A last test taken otherwise than the screens take one: the title says
  // what they show of it.
  if (log && !log->opening_note.empty()) window->NoteInTitle(log->opening_note, true);
  foucault::Screen screen(**backend);
  try {
    return foucault::RunProgramWith(screen, log ? log->options : foucault::ProgramOptions{});
  } catch (const foucault::QuitRequested&) {
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return foucault::GuardedMain("foucault", [&] { return Foucault(argc, argv); });
}
