// foucault [FILE]: the program in an SDL2 window, keeping its tests in the
// test log FILE when one is given.
#include <cstdio>
#include <string>

#include "backends/sdl/sdl_backend.hpp"
#include "commands/command_line.hpp"
#include "commands/logged_run.hpp"
#include "foucault/version.hpp"
#include "log/log_file.hpp"
#include "program/flow.hpp"

int main(int argc, char** argv) {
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

  // The log is read and checked before any window opens.
  foucault::LogOpening log;
  foucault::ProgramOptions options;
  if (!log_path.empty()) {
    foucault::KeepFileSizeLimitsReportable();
    log = foucault::OpenLog(log_path);
    if (!log.ok()) {
      std::fprintf(stderr, "foucault: %s\n", log.error.c_str());
      return 1;
    }
    options = foucault::LoggingOptions(*log.file, log.records, [](const std::string& error) {
      std::fprintf(stderr, "foucault: the test is not kept: %s\n", error.c_str());
    });
  }

  std::string error;
  auto backend = foucault::CreateSdlBackend(error);
  if (!backend) {
    std::fprintf(stderr, "foucault: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  foucault::Screen screen(*backend);
  try {
    return foucault::RunProgramWith(screen, options);
  } catch (const foucault::QuitRequested&) {
    return 0;
  }
}
