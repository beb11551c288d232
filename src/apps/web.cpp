// foucault in a web page: the same program on the browser backend, keeping
// its tests in a log in the browser's storage. The page (web/index.html)
// starts it once its files are loaded; the page's side of every call below
// is in web/foucault-page.js, reached through Module.foucaultPage.
//
// The log is the very text a desktop log file holds: read and checked with
// the log reader when the page starts, each new test appended as the desktop
// appends it. A stored log that does not read is left as it is and the
// session keeps no tests, so that nothing the user had is lost.
//
// Reading a large log takes the reader a few seconds in the browser, so the
// reader judges each log in a worker of the page's own (foucault_check_log),
// while the program sleeps and the page goes on.
//
// Every tab of the page shares the one storage, and another tab may put
// another mirror's log there meanwhile. Each page keeps the log it holds
// (its text when the page started, or when the page last wrote it) and
// writes a test only into a stored log that begins with that text: the same
// log, with whatever tests other tabs have added to it. A test that cannot
// go there is kept aside in the page, at the end of the page's own log,
// which the user can download; the tests kept aside go into the stored log
// before the next test that can be written there.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/web/web_backend.hpp"
#include "base/result.hpp"
#include "commands/logged_test.hpp"
#include "log/reader.hpp"
#include "log/record.hpp"
#include "numbers/real.hpp"
#include "program/flow.hpp"

// The most bytes of a log the page can keep in the browser's storage.
EM_JS(double, web_log_room, (), { return Module.foucaultPage.logRoom(); });

// Gets the stored log ready to be handed over: 1 when it is, 0 when the
// browser holds no log yet, -1 when its storage cannot be used (the page says
// why). The page learns the largest file it may hand over.
EM_JS(int, web_log_load, (double max_bytes), { return Module.foucaultPage.loadLog(max_bytes); });

// What the page hands over, as UTF-8 bytes: part 0 a text (the stored log,
// what the log reader answered, or why the storage refused a write), part 1
// the name of the log's file, part 2 records to add to the text. Their
// count, then a copy.
EM_JS(double, web_handed_size, (int part), { return Module.foucaultPage.handedBytes(part).length; });
EM_JS(void, web_handed_copy, (int part, char* to), { HEAPU8.set(Module.foucaultPage.handedBytes(part), to); });

// Has the log reader judge a log (foucault_check_log) away from the page,
// so that a large log does not freeze it: the answer is returned, and its
// text is handed over as part 0. The program sleeps meanwhile.
// clang-format off
EM_ASYNC_JS(int, web_judge, (int call, const char* text, double text_size, const char* name, const char* records,
                             double records_size), {
  return await Module.foucaultPage.judge(call, HEAPU8.slice(text, text + text_size), UTF8ToString(name),
                                         HEAPU8.slice(records, records + records_size), text_size, 0);
});
// clang-format on

// What foucault_check_log answers: a number (kJudgeRefused or what the call
// counts) and a text of `size` bytes.
EM_JS(void, web_judged, (int answer, const char* text, double size),
      { Module.foucaultPage.judged(answer, HEAPU8.slice(text, text + size)); });

// The stored log does not read: the page shows why, and keeps it.
EM_JS(void, web_log_refused, (const char* message), { Module.foucaultPage.logRefused(UTF8ToString(message)); });

// The stored log has been read: whether the session keeps its tests.
EM_JS(void, web_log_ready, (int keeps), { Module.foucaultPage.logReady(keeps != 0); });

// The stored log as it is now, handed over: kStoredAsStarted, or
// kStoredReopened when a file has been opened into the storage since this
// page started; kStoredUnreadable when the storage cannot be read.
EM_JS(int, web_log_now, (), { return Module.foucaultPage.logNow(); });

// Writes the stored log handed over last with `bytes` at its end: kWriteDone
// when it is written, kWriteRefused when the storage refused it (the page
// hands over why), kWriteChanged when the stored log is no longer the one
// handed over.
EM_JS(int, web_log_write, (const char* bytes), { return Module.foucaultPage.logWrite(UTF8ToString(bytes)); });

// Holds the stored log for this page alone, against the page's other tabs,
// from the reading of the stored log to the write of a test (where the
// browser has such locks); the program sleeps until it has it.
EM_ASYNC_JS(void, web_log_lock, (), { await Module.foucaultPage.lockLog(); });
EM_JS(void, web_log_unlock, (), { Module.foucaultPage.unlockLog(); });

// How many tests the page keeps aside now, for its button that downloads
// them.
EM_JS(void, web_log_aside, (int count), { Module.foucaultPage.logAside(count); });

// A one-line message about the log, shown on the page.
EM_JS(void, web_log_message, (const char* message), { Module.foucaultPage.logMessage(UTF8ToString(message)); });

// The text of the page's log, `size` bytes of UTF-8, for the user to download.
EM_JS(void, web_log_download, (const char* text, double size),
      { Module.foucaultPage.logDownload(HEAPU8.subarray(text, text + size)); });

namespace foucault {
namespace {

enum HandedPart { kHandedText = 0, kHandedName = 1, kHandedRecords = 2 };
enum StoredNow { kStoredUnreadable = -1, kStoredAsStarted = 1, kStoredReopened = 2 };
enum WriteDone { kWriteRefused = 0, kWriteDone = 1, kWriteChanged = 2 };
// A tab that writes to the stored log while the reader judges a test for it
// (in a browser without locks, or one whose storage showed the tab's write
// late) makes the page judge the test again, for the log as it is then, so
// many times.
constexpr int kWriteTries = 10;
// What foucault_check_log is asked: to read a log as a page that adds
// tests to it, or to add records to it.
enum JudgeCall { kJudgeRead = 1, kJudgeAppend = 2 };
constexpr int kJudgeRefused = -1;

// What the page has handed over, byte for byte.
std::string Handed(HandedPart part) {
  constexpr std::size_t kMostBytes = 1U << 31;  // more than any text the page hands over
  std::string bytes(GuardedWhole<std::size_t>(web_handed_size(part), 0, kMostBytes), '\0');
  if (!bytes.empty()) web_handed_copy(part, bytes.data());
  return bytes;
}

// How the stored log is named in a message about reading it.
constexpr const char* kStoredLogName = "the browser's test log";

// "N MB", or "N bytes" for a size of no whole megabytes.
std::string SizeText(long long bytes) {
  constexpr long long kMegabyte = 1000000;
  if (bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
  return std::to_string(bytes) + " bytes";
}

// Records as one text that reads as them, in their order, to hand to the
// log reader; refused when one of them would not read back as itself.
Result<std::string> RecordsText(const std::vector<LogRecord>& records) {
  std::string text;
  for (const LogRecord& record : records) {
    Result<std::string> composed = ComposeRecord(record);
    if (!composed.ok()) return composed.error();
    if (!text.empty()) text += '\n';
    text += *composed;
  }
  return text;
}

// The log reader's answer, judged away from the page (foucault_check_log).
struct Judged {
  int answer = kJudgeRefused;
  std::string text;
};

Judged JudgeAway(JudgeCall call, const std::string& text, const std::string& name, const std::string& records) {
  Judged judged;
  judged.answer = web_judge(call, text.data(), static_cast<double>(text.size()), name.c_str(), records.data(),
                            static_cast<double>(records.size()));
  judged.text = Handed(kHandedText);
  return judged;
}

// The stored log held for this page while it lives.
class LogLock {
 public:
  LogLock() { web_log_lock(); }
  ~LogLock() { web_log_unlock(); }
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;
};

// The log this page holds, and the tests it keeps aside.
class PageLog {
 public:
  // The largest log the page keeps: what the browser's storage takes, and
  // never more than a log may be.
  void SetRoom(long long room) { room_ = std::min(room, kMaxLogBytes); }
  [[nodiscard]] long long room() const { return room_; }

  // The page holds `text`, the log of the file `name`.
  void Hold(std::string name, std::string text) {
    name_ = std::move(name);
    held_ = std::move(text);
    ends_.assign(1, held_.size());
    aside_.clear();
  }

  // Keeps a test just reduced: in the stored log when it is this page's,
  // aside in the page when it is not or when the storage refuses it. The
  // page says which.
  void Keep(const LogRecord& record) {
    const LogLock lock;
    std::string why = "the stored log kept changing while the test was added";
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
      const int now = web_log_now();
      if (now == kStoredUnreadable) {
        why = "the browser's storage cannot be read";
        break;
      }
      const std::string stored = Handed(kHandedText);
      const std::optional<std::size_t> held = HeldBy(stored, now == kStoredReopened);
      if (!held) {
        why = "the stored log is another one now (opened in another tab?)";
        break;
      }
      const std::size_t moved = aside_.size() - *held;
      const Written written = Write(stored, *held, record);
      if (written.changed) continue;
      if (written.number == 0) {
        why = written.why;
        break;
      }
      std::string said = "test " + std::to_string(written.number) + " kept in " + name_;
      if (moved > 0)
        said += ", after the " + (moved == 1 ? std::string("test") : std::to_string(moved) + " tests") +
                " kept aside before it";
      web_log_message(said.c_str());
      return;
    }
    KeepAside(record, why);
  }

  // The log to download: the stored log when it is this page's and the
  // page keeps nothing aside (it may hold tests of other tabs too), else
  // the page's own log with the tests it keeps aside.
  [[nodiscard]] std::string ToDownload() const {
    if (aside_.empty()) {
      const int now = web_log_now();
      if (now != kStoredUnreadable) {
        std::string stored = Handed(kHandedText);
        if (HeldBy(stored, now == kStoredReopened)) return stored;
      }
    }
    return held_;
  }

 private:
  // How many of the tests kept aside the stored log holds already, when it
  // is this page's log: it begins with the page's log as the page last had
  // it in the storage and the first k tests kept aside (the page's log
  // downloaded and opened in another tab holds them all). None when it is
  // another log. A page that started with no log at all has only the
  // storage's word for it: a file opened there since is another log, though
  // every text begins with nothing.
  [[nodiscard]] std::optional<std::size_t> HeldBy(std::string_view stored, bool reopened) const {
    for (std::size_t k = ends_.size(); k-- > 0;) {
      if (ends_[k] == 0 && reopened) continue;
      if (stored.starts_with(std::string_view(held_).substr(0, ends_[k]))) return k;
    }
    return std::nullopt;
  }

  // The log reader's addition of `records` to `text`: the bytes to add and
  // the last one's number, or the reader's reason without the log's name.
  [[nodiscard]] Result<Appending> Append(const std::string& text, const std::vector<LogRecord>& records) const {
    const Result<std::string> listed = RecordsText(records);
    if (!listed.ok()) return listed.error();
    Judged judged = JudgeAway(kJudgeAppend, text, name_, *listed);
    if (judged.answer == kJudgeRefused) return Error(WithoutName(judged.text));
    return Appending{std::move(judged.text), judged.answer};
  }

  // What became of a write: the record's number in the log (0 when it is
  // not written), or why it is not; or no write at all, since another tab
  // changed the stored log while the reader judged it.
  struct Written {
    int number = 0;
    std::string why;
    bool changed = false;
  };

  // Writes the tests kept aside from `from` on, and then `record`, at the
  // end of the stored log `stored`, each judged by the reader as the
  // desktop judges it.
  Written Write(const std::string& stored, std::size_t from, const LogRecord& record) {
    std::vector<LogRecord> records(aside_.begin() + static_cast<std::ptrdiff_t>(from), aside_.end());
    records.push_back(record);
    const Result<Appending> appending = Append(stored, records);
    if (!appending.ok()) return {0, appending.message()};
    if (static_cast<long long>(stored.size() + appending->bytes.size()) > room_)
      return {0, "the log would pass the " + SizeText(room_) +
                     " this browser keeps of it: download it, and keep new tests in a new log"};
    const int wrote = web_log_write(appending->bytes.c_str());
    if (wrote == kWriteChanged) return {0, "", true};
    if (wrote != kWriteDone) return {0, Handed(kHandedText)};
    Hold(name_, stored + appending->bytes);
    web_log_aside(0);
    return {appending->number};
  }

  // Keeps a test that is not in the stored log at the end of the page's
  // own log, for the user to download.
  void KeepAside(const LogRecord& record, const std::string& why) {
    const Result<Appending> appending = Append(held_, {record});
    if (!appending.ok()) {
      const std::string said =
          "test not kept: " + why + "; and it cannot be kept aside either (" + appending.message() + ")";
      web_log_message(said.c_str());
      return;
    }
    held_ += appending->bytes;
    ends_.push_back(held_.size());
    aside_.push_back(record);
    web_log_aside(static_cast<int>(aside_.size()));
    const std::string said = "test not kept: " + why + "; it is kept aside in this page, as test " +
                             std::to_string(appending->number) + " of " + name_ + ", to download";
    web_log_message(said.c_str());
  }

  // A message of the reader about this log without its name, its line as
  // "line N: ...".
  [[nodiscard]] std::string WithoutName(const std::string& message) const {
    std::string named = LogMessage(name_, 0, "");
    named.pop_back();  // "NAME:" without the blank after it
    if (message.rfind(named, 0) != 0) return message;
    std::string rest = message.substr(named.size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    if (digits > 0 && digits != std::string::npos && rest[digits] == ':') return "line " + rest;
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return rest;
  }

  long long room_ = kMaxLogBytes;
  std::string name_;
  // The page's log: as it was last in the storage, then the tests kept
  // aside; ends_[k] is where it ends with the first k of them.
  std::string held_;
  std::vector<std::size_t> ends_{0};
  std::vector<LogRecord> aside_;
};

PageLog page_log;

// The options of a session with the stored log: its last test entered after
// the title, each new test kept. Without a usable log, the options of a
// session that keeps nothing.
ProgramOptions StoredLogOptions() {
  ProgramOptions options;
  page_log.SetRoom(GuardedWhole<long long>(web_log_room(), 0, kMaxLogBytes));
  const int stored = web_log_load(static_cast<double>(page_log.room()));
  if (stored < 0) return options;
  const std::string name = Handed(kHandedName);
  std::string text = stored > 0 ? Handed(kHandedText) : std::string();
  if (stored > 0) {
    const Judged judged = JudgeAway(kJudgeRead, text, kStoredLogName, "");
    // The last test, read again from its own text.
    const LogReading last = judged.answer == kJudgeRefused ? Error(judged.text) : ReadLog(judged.text, kStoredLogName);
    if (!last.ok()) {
      page_log.Hold(name, std::move(text));
      web_log_refused(last.message().c_str());
      web_log_ready(0);
      return options;
    }
    if (!last->empty()) options.opening = last->back().test;
  }
  page_log.Hold(name, std::move(text));
  web_log_ready(1);
  options.readings_reduced = [](const Run& run) { page_log.Keep(RecordOfReduction(run)); };
  return options;
}

// foucault_check_log's answers: a number and a text.
void Answer(int answer, const std::string& text) { web_judged(answer, text.data(), static_cast<double>(text.size())); }

// foucault_check_log's answer to a read: the number of tests and the record
// of the last one's test, or the one line that refuses the log.
void JudgeRead(double size, double room) {
  const std::string name = Handed(kHandedName);
  if (size > static_cast<double>(kMaxLogBytes)) return Answer(kJudgeRefused, LogTooLarge(name));
  if (room > 0 && size > room)
    return Answer(kJudgeRefused,
                  LogMessage(name, 0,
                             "is larger than the " + SizeText(GuardedWhole<long long>(room, 0, kMaxLogBytes)) +
                                 " this browser keeps of a test log (foucault FILE opens it on a "
                                 "computer)"));
  const LogReading reading = ReadLogToAppend(Handed(kHandedText), name);
  if (!reading.ok()) return Answer(kJudgeRefused, reading.message());
  if (reading->empty()) return Answer(0, "");
  // The last test as the screens take it, whatever else its record holds.
  const LogRecord& back = reading->back();
  const Result<std::string> last = ComposeRecord(RecordOf(back.test, back.time, back.version));
  if (!last.ok()) return Answer(kJudgeRefused, LogMessage(name, back.line, last.message()));
  Answer(static_cast<int>(reading->size()), *last);
}

// foucault_check_log's answer to an addition: the bytes that add the
// records to the text, and the last one's number in the log; or the one
// line that says why they cannot be added.
void JudgeAppend() {
  const std::string name = Handed(kHandedName);
  std::string text = Handed(kHandedText);
  const std::size_t before = text.size();
  const LogReading records = ReadLog(Handed(kHandedRecords), name);
  if (!records.ok()) return Answer(kJudgeRefused, records.message());
  int number = 0;
  for (const LogRecord& record : *records) {
    const Result<Appending> appending = AppendToLog(text, record, name);
    if (!appending.ok()) return Answer(kJudgeRefused, appending.message());
    text += appending->bytes;
    number = appending->number;
  }
  Answer(number, text.substr(before));
}

}  // namespace
}  // namespace foucault

// The log reader's judgement of what the page hands over (a log as part 0,
// its file's name as part 1, records as part 2), answered through
// web_judged. kJudgeRead reads a log `size` bytes long as foucault FILE
// would take it, and refuses by its size alone a file larger than the page
// keeps (`room`, 0 for no such limit), when no bytes are handed over;
// kJudgeAppend adds the records to it in turn, as the desktop would add
// them. The page runs it in a worker of its own, where no program runs, so
// that a large log does not freeze the page; or, without one, on the page
// while the program waits (it does not wait itself).
extern "C" EMSCRIPTEN_KEEPALIVE void foucault_check_log(int call, double size, double room) {
  if (call == foucault::kJudgeAppend) {
    foucault::JudgeAppend();
  } else {
    foucault::JudgeRead(size, room);
  }
}

// Hands the page the log it downloads (web_log_download). Called by the
// page while the program waits, as foucault_check_log is.
extern "C" EMSCRIPTEN_KEEPALIVE void foucault_page_log() {
  const std::string text = foucault::page_log.ToDownload();
  web_log_download(text.data(), static_cast<double>(text.size()));
}

int main() {
  const foucault::ProgramOptions options = foucault::StoredLogOptions();
  return foucault::RunOnWebPage([&options](foucault::Screen& screen) { return RunProgramWith(screen, options); });
}
