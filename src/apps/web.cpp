// foucault in a web page: the same program on the browser backend, keeping
// its tests in a log in the browser's storage. The page (web/index.html)
// starts it once its files are loaded; the page's side of every call below
// is in web/foucault-page.js, reached through Module.foucaultPage.
//
// The log is the very text a desktop log file holds: read and checked with
// the log reader when the page starts, each new test appended as the desktop
// appends it. A stored log that does not read is left as it is and the
// session keeps no tests, so that nothing the user had is lost.
#include <emscripten.h>

#include <string>

#include "backends/web/web_backend.hpp"
#include "commands/logged_test.hpp"
#include "log/reader.hpp"
#include "log/record.hpp"
#include "program/flow.hpp"

// Gets the stored log ready to be handed over: 1 when it is, 0 when the
// browser holds no log yet, -1 when its storage cannot be used (the page says
// why). The page also learns the largest log it may hand over.
EM_JS(int, web_log_load, (double max_bytes), { return Module.foucaultPage.loadLog(max_bytes); });

// What the page hands over, as UTF-8 bytes: part 0 the text (the stored log,
// or a file being opened), part 1 the file's name. Their count, then a copy.
EM_JS(double, web_handed_size, (int part), { return Module.foucaultPage.handedBytes(part).length; });
EM_JS(void, web_handed_copy, (int part, char* to), { HEAPU8.set(Module.foucaultPage.handedBytes(part), to); });

// The stored log does not read: the page shows why, and keeps it.
EM_JS(void, web_log_refused, (const char* message), { Module.foucaultPage.logRefused(UTF8ToString(message)); });

// Appends one record's text to the stored log; 0 when the page could not (it
// has said why).
EM_JS(int, web_log_append, (const char* text), { return Module.foucaultPage.appendRecord(UTF8ToString(text)); });

// A one-line message about the log, shown on the page.
EM_JS(void, web_log_message, (const char* message), { Module.foucaultPage.logMessage(UTF8ToString(message)); });

// The answer to a file the user opens: empty when it is a good log.
EM_JS(void, web_log_checked, (const char* error), { Module.foucaultPage.logChecked(UTF8ToString(error)); });

namespace foucault {
namespace {

enum HandedPart { kHandedText = 0, kHandedName = 1 };

// What the page has handed over, byte for byte.
std::string Handed(HandedPart part) {
  std::string bytes(static_cast<std::size_t>(web_handed_size(part)), '\0');
  if (!bytes.empty()) web_handed_copy(part, bytes.data());
  return bytes;
}

// How the stored log is named in a message about it.
constexpr const char* kStoredLogName = "the browser's test log";

// The options of a session with the stored log: its last test entered after
// the title, each new test appended. Without a usable log, the options of a
// session that keeps nothing.
ProgramOptions StoredLogOptions() {
  ProgramOptions options;
  const int stored = web_log_load(static_cast<double>(kMaxLogBytes));
  if (stored < 0) return options;
  if (stored > 0) {
    const LogReading reading = ReadLog(Handed(kHandedText), kStoredLogName);
    if (!reading.ok()) {
      web_log_refused(reading.message().c_str());
      return options;
    }
    if (!reading->empty()) options.opening = reading->back().test;
  }
  options.readings_reduced = [](const Run& run) {
    const Result<std::string> composed = ComposeRecord(RecordOfReduction(run));
    if (!composed.ok()) {
      web_log_message(("The test is not kept: " + composed.message()).c_str());
      return;
    }
    web_log_append(composed->c_str());
  };
  return options;
}

}  // namespace
}  // namespace foucault

// Checks a file the user opens, `size` bytes long, whose name and bytes the
// page hands over (no bytes when there are too many of them): the page is
// told what is wrong with it, or that it is a good log, as foucault FILE
// would take it. Called by the page while the program waits; it does not
// wait itself.
extern "C" EMSCRIPTEN_KEEPALIVE void foucault_check_log(double size) {
  using namespace foucault;
  const std::string name = Handed(kHandedName);
  std::string error;
  if (size > static_cast<double>(kMaxLogBytes)) {
    error = LogTooLarge(name);
  } else if (const LogReading reading = ReadLog(Handed(kHandedText), name); !reading.ok()) {
    error = reading.message();
  }
  web_log_checked(error.c_str());
}

int main() {
  const foucault::ProgramOptions options = foucault::StoredLogOptions();
  return foucault::RunOnWebPage([&options](foucault::Screen& screen) { return RunProgramWith(screen, options); });
}
