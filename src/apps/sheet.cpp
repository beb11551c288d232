// foucault-sheet [FILE]: the test sheet, a web page to type tests into at
// the stand, served to a browser on this computer (or, with --lan, to a
// phone on the local network), keeping its tests in the test log FILE.
//
// Exit status: 0 when Ctrl+C or SIGTERM ends it, 1 when the log, the sheet's
// files or the port cannot be used, 2 for a usage error.
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_line.hpp"
#include "commands/logged_run.hpp"
#include "foucault/version.hpp"
#include "log/log_file.hpp"
#include "sheet_server/access_token.hpp"
#include "sheet_server/browser.hpp"
#include "sheet_server/lan_address.hpp"
#include "sheet_server/qr_text.hpp"
#include "sheet_server/sheet_log.hpp"
#include "sheet_server/sheet_server.hpp"
#include "sheet_server/site_files.hpp"

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& line) {
  std::fprintf(stderr, "foucault-sheet: %s\n", line.c_str());
  return 1;
}

// Where the sheet's files are when no --site is given: installed beside
// this command (share/foucault/sheet from its bin/, wherever the package or
// an install put both), where the build installs them, and the web build's
// site folder of the sources it was built from.
std::vector<fs::path> DefaultSites() {
  std::vector<fs::path> sites;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) sites.push_back((self.parent_path() / FOUCAULT_SHEET_FROM_BIN).lexically_normal());
  for (const fs::path& site : {fs::path(FOUCAULT_SHEET_INSTALLED), fs::path(FOUCAULT_SHEET_BUILT)})
    if (sites.empty() || sites.front() != site) sites.push_back(site);
  return sites;
}

int Sheet(int argc, char** argv) {
  CLI::App app(
      "Serves the test sheet, a web page to type tests into at the stand, to the browser, and keeps\n"
      "its tests in the test log FILE as the window program does (both can keep one log at once).\n"
      "Without FILE the page keeps its log in the browser. Ctrl+C stops it.",
      "foucault-sheet");
  foucault::UseHelpLayout(app);
  std::string log_path, site;
  int port = 0;
  bool lan = false, no_browser = false;
  app.add_option("FILE", log_path, "the mirror's test log (TOML, conventionally NAME.foucault); created if missing");
  app.add_option("--port", port, "the port to listen on; a free one when not given")
      ->type_name("N")
      ->check(CLI::Range(1, 65535).description(""));
  app.add_flag("--lan", lan, "listen on the computer's address on the local network, for a phone: shows a QR code");
  app.add_flag("--no-browser", no_browser, "do not open the address in the browser");
  app.add_option("--site", site, "the folder of the sheet's files (the web build's site folder)")->type_name("DIR");
  app.set_version_flag("--version", "foucault-sheet " FOUCAULT_VERSION, "Show the version and exit");
  if (const auto code = foucault::ParseCommandLine(app, argc, argv)) return *code;

  const foucault::Result<fs::path> folder = foucault::ChooseSiteFolder(site, DefaultSites());
  if (!folder.ok()) return Fail(folder.message());
  std::unique_ptr<foucault::SheetLog> log;
  if (!log_path.empty()) {
    foucault::KeepFileSizeLimitsReportable();
    foucault::Result<foucault::OpenedLog> opened = foucault::OpenLog(log_path);
    if (!opened.ok()) return Fail(opened.message());
    log = std::make_unique<foucault::SheetLog>(std::move(opened->file));
  }
  foucault::SheetServerOptions options;
  options.site = *folder;
  options.port = port;
  options.log = log.get();
  std::string network;
  if (lan) {
    const std::optional<foucault::NetworkInterface> chosen = foucault::FirstLanInterface(foucault::Ipv4Interfaces());
    if (!chosen) return Fail("--lan finds no network interface up with an IPv4 address other than the loopback");
    options.address = chosen->address;
    network = chosen->name;
  }
  foucault::Result<std::string> token = foucault::NewAccessToken();
  if (!token.ok()) return Fail(token.message());
  options.token = *token;

  // Ctrl+C and SIGTERM are taken by one thread of their own, which stops
  // the server; blocked before the server's threads start, which inherit
  // that.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  foucault::SheetServer server(options);
  if (const foucault::Status bound = server.Bind(); !bound.ok()) return Fail(bound.message());
  const std::string what = log ? "the test sheet of " + log_path : std::string("the test sheet");
  if (lan) {
    std::printf("foucault-sheet: on the local network through %s (%s)\n", network.c_str(), options.address.c_str());
    const foucault::Result<std::string> code = foucault::QrText(server.Url(), isatty(STDOUT_FILENO) == 1);
    if (code.ok()) std::fputs(code->c_str(), stdout);
  }
  std::printf("foucault-sheet: %s at %s (Ctrl+C stops it)\n", what.c_str(), server.Url().c_str());
  std::fflush(stdout);

  // The stopper also ends when the server does by itself; it looks for
  // that ten times a second.
  std::atomic<bool> over{false};
  std::thread stopper([&] {
    while (!over) {
      const timespec tenth{0, 100'000'000};
      if (sigtimedwait(&stops, nullptr, &tenth) > 0) {
        server.Stop();
        return;
      }
    }
  });
  if (!no_browser) {
    const foucault::Status opened = foucault::OpenInBrowser(
        server.Url(), [](const std::string& line) { std::fprintf(stderr, "foucault-sheet: %s\n", line.c_str()); });
    if (!opened.ok()) std::fprintf(stderr, "foucault-sheet: %s\n", opened.message().c_str());
  }
  const foucault::Status served = server.Serve();
  over = true;
  stopper.join();
  if (!served.ok()) return Fail(served.message());

  std::string line = "stopped";
  if (log) {
    const std::vector<std::string> held = log->Held();
    if (!held.empty()) {
      line += "; " + std::to_string(held.size()) + (held.size() == 1 ? " test is" : " tests are") + " not in " +
              log_path + ": held in ";
      for (std::size_t i = 0; i < held.size(); ++i) line += (i == 0 ? "" : ", ") + held[i];
    }
  }
  std::printf("foucault-sheet: %s\n", line.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return foucault::GuardedMain("foucault-sheet", [&] { return Sheet(argc, argv); });
}
