// foucault in a web page: the same program on the browser backend, keeping
// its tests in a log in the browser's storage. The page (web/index.html)
// starts it once its files are loaded; the page's side of every call below
// is in web/foucault-page.js, reached through Module.foucaultPage.
//
// The log is the very text a desktop log file holds, and the desktop's log
// reader is its judge: read and checked when the page starts, each new test
// appended as the desktop appends it. The reader is a module of its own
// (log_core.cpp), which the page's worker loads while the program starts,
// so that nothing of it is in this module and the title shows at once: the
// page has the stored log judged as it loads, and the program waits for
// that judgement only where it needs the log, after the title key (to
// enter the log's last test) and before it keeps a test. A stored log that
// does not read is left as it is and the session keeps no tests, so that
// nothing the user had is lost.
//
// The program hands the reader each test it keeps as its singles, with the
// time of its reduction and the program's version; the reader composes the
// records and answers the bytes that add them to a log, and the last test
// of the stored log comes back as singles too. This module reads no log.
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

#include <cstddef>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/web/web_backend.hpp"
#include "base/result.hpp"
#include "foucault/version.hpp"
#include "numbers/real.hpp"
#include "program/flow.hpp"
#include "reduction/test_input.hpp"

// The most bytes of a log the page can keep in the browser's storage.
EM_JS(double, web_log_room, (), { return Module.foucaultPage.logRoom(); });

// What the page hands over, as bytes: part 0 a text (the stored log, the
// bytes that add tests to it, or why they cannot be added or written),
// part 1 the name of the log's file, part 2 the singles of the stored log's
// last test. Their count, then a copy.
EM_JS(double, web_handed_size, (int part), { return Module.foucaultPage.handedBytes(part).length; });
EM_JS(void, web_handed_copy, (int part, char* to), { HEAPU8.set(Module.foucaultPage.handedBytes(part), to); });

// Sleeps until the page has had the stored log judged and has handed over
// the judgement (foucault_log_held).
EM_ASYNC_JS(void, web_log_wait, (), { await Module.foucaultPage.logJudged(); });

// Has the log reader add tests (`count` singles, `tests` times in seconds
// since 1970, the program's version) to the log `text`, away from the page,
// so that a large log does not freeze it: the last test's number is
// returned, or -1 when they cannot be added, and the bytes that add them,
// or why not, are handed over as part 0. With a `room` (0 for none), they
// cannot be added past it. The program sleeps meanwhile.
// clang-format off
EM_ASYNC_JS(int, web_log_append, (const char* text, double text_size, const float* singles, int count,
                                  const double* times, int tests, const char* version, double room), {
  return await Module.foucaultPage.append(HEAPU8.slice(text, text + text_size),
                                          HEAPF32.slice(singles >> 2, (singles >> 2) + count),
                                          HEAPF64.slice(times >> 3, (times >> 3) + tests), UTF8ToString(version),
                                          room);
});
// clang-format on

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

enum HandedPart { kHandedText = 0, kHandedName = 1, kHandedLast = 2 };
enum StoredNow { kStoredUnreadable = -1, kStoredAsStarted = 1, kStoredReopened = 2 };
enum WriteDone { kWriteRefused = 0, kWriteDone = 1, kWriteChanged = 2 };
// A tab that writes to the stored log while the reader judges a test for it
// (in a browser without locks, or one whose storage showed the tab's write
// late) makes the page judge the test again, for the log as it is then, so
// many times.
constexpr int kWriteTries = 10;
constexpr int kAppendRefused = -1;

// What the page has handed over, byte for byte.
std::string Handed(HandedPart part) {
  constexpr std::size_t kMostBytes = 1U << 31;  // more than any text the page hands over
  std::string bytes(GuardedWhole<std::size_t>(web_handed_size(part), 0, kMostBytes), '\0');
  if (!bytes.empty()) web_handed_copy(part, bytes.data());
  return bytes;
}

// A test just reduced, as it goes to the log: its singles and the moment of
// its reduction, in seconds since 1970.
struct KeptTest {
  TestInput test;
  double time = 0;
};

// What the reader adds to a log for some tests: the bytes and the last
// one's number in the log.
struct Appending {
  std::string bytes;
  int number = 0;
};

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
  // The page's judgement of the stored log: whether the session keeps its
  // tests, the log's file and text (when the storage could be read), and
  // the singles of its last test (none for a log of no tests).
  void Judged(bool keeps, std::string name, std::string text, const std::string& last) {
    Hold(std::move(name), std::move(text));
    keeps_ = keeps;
    std::vector<float> singles(last.size() / sizeof(float));
    std::memcpy(singles.data(), last.data(), singles.size() * sizeof(float));
    const Result<std::vector<TestInput>> tests = TestsOfSingles(singles);
    if (keeps && tests.ok() && tests->size() == 1) last_ = tests->front();
    judged_ = true;
  }

  // Whether the session keeps its tests, once the page has the stored log
  // judged: the program sleeps until then.
  bool Keeps() {
    if (!judged_) web_log_wait();
    return keeps_;
  }

  // The stored log's last test, for the program to enter after the title.
  [[nodiscard]] std::optional<TestInput> Last() { return Keeps() ? last_ : std::nullopt; }

  // Keeps a test just reduced: in the stored log when it is this page's,
  // aside in the page when it is not or when the storage refuses it. The
  // page says which.
  void Keep(const KeptTest& test) {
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
      const Written written = Write(stored, *held, test);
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
    KeepAside(test, why);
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
  // The page holds `text`, the log of the file `name`.
  void Hold(std::string name, std::string text) {
    name_ = std::move(name);
    held_ = std::move(text);
    ends_.assign(1, held_.size());
    aside_.clear();
  }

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

  // The reader's addition of `tests` to `text`: the bytes to add and the
  // last one's number, or the reader's reason without the log's name; with
  // a `room` (0 for none), refused past it.
  [[nodiscard]] Result<Appending> Append(const std::string& text, const std::vector<KeptTest>& tests,
                                         double room) const {
    std::vector<float> singles;
    std::vector<double> times;
    for (const KeptTest& kept : tests) {
      PutTestSingles(kept.test, singles);
      times.push_back(kept.time);
    }
    const int number =
        web_log_append(text.data(), static_cast<double>(text.size()), singles.data(), static_cast<int>(singles.size()),
                       times.data(), static_cast<int>(times.size()), FOUCAULT_VERSION, room);
    std::string bytes = Handed(kHandedText);
    if (number == kAppendRefused) return Error(std::move(bytes));
    return Appending{std::move(bytes), number};
  }

  // What became of a write: the record's number in the log (0 when it is
  // not written), or why it is not; or no write at all, since another tab
  // changed the stored log while the reader judged it.
  struct Written {
    int number = 0;
    std::string why;
    bool changed = false;
  };

  // Writes the tests kept aside from `from` on, and then `test`, at the end
  // of the stored log `stored`, each judged by the reader as the desktop
  // judges it, within the room the browser keeps for the log.
  Written Write(const std::string& stored, std::size_t from, const KeptTest& test) {
    std::vector<KeptTest> tests(aside_.begin() + static_cast<std::ptrdiff_t>(from), aside_.end());
    tests.push_back(test);
    const Result<Appending> appending = Append(stored, tests, web_log_room());
    if (!appending.ok()) return {0, appending.message()};
    const int wrote = web_log_write(appending->bytes.c_str());
    if (wrote == kWriteChanged) return {0, "", true};
    if (wrote != kWriteDone) return {0, Handed(kHandedText)};
    Hold(name_, stored + appending->bytes);
    web_log_aside(0);
    return {appending->number, {}, false};
  }

  // Keeps a test that is not in the stored log at the end of the page's
  // own log, for the user to download.
  void KeepAside(const KeptTest& test, const std::string& why) {
    const Result<Appending> appending = Append(held_, {test}, 0);
    if (!appending.ok()) {
      const std::string said =
          "test not kept: " + why + "; and it cannot be kept aside either (" + appending.message() + ")";
      web_log_message(said.c_str());
      return;
    }
    held_ += appending->bytes;
    ends_.push_back(held_.size());
    aside_.push_back(test);
    web_log_aside(static_cast<int>(aside_.size()));
    const std::string said = "test not kept: " + why + "; it is kept aside in this page, as test " +
                             std::to_string(appending->number) + " of " + name_ + ", to download";
    web_log_message(said.c_str());
  }

  bool judged_ = false;
  bool keeps_ = false;
  std::optional<TestInput> last_;
  std::string name_;
  // The page's log: as it was last in the storage, then the tests kept
  // aside; ends_[k] is where it ends with the first k of them.
  std::string held_;
  std::vector<std::size_t> ends_{0};
  std::vector<KeptTest> aside_;
};

PageLog page_log;

}  // namespace
}  // namespace foucault

// Takes in the page's judgement of the stored log (`keeps`: whether the
// session keeps its tests), with the log's text as part 0, its file's name
// as part 1 and its last test's singles as part 2. Called by the page once
// the judgement has come, while the program waits or before it starts.
extern "C" EMSCRIPTEN_KEEPALIVE void foucault_log_held(int keeps) {
  using foucault::Handed;
  foucault::page_log.Judged(keeps != 0, Handed(foucault::kHandedName), Handed(foucault::kHandedText),
                            Handed(foucault::kHandedLast));
}

// Hands the page the log it downloads (web_log_download). Called by the
// page while the program waits, as foucault_log_held is.
extern "C" EMSCRIPTEN_KEEPALIVE void foucault_page_log() {
  const std::string text = foucault::page_log.ToDownload();
  web_log_download(text.data(), static_cast<double>(text.size()));
}

// A session with the stored log: its last test entered after the title,
// each new test kept; a session that keeps nothing where the log is not
// usable.
int main() {
  using foucault::page_log;
  foucault::ProgramOptions options;
  options.opening_later = [] { return page_log.Last(); };
  options.readings_reduced = [](const foucault::Run& run) {
    // The moment of the reduction, also when the log is judged later.
    const foucault::KeptTest test{foucault::TestOfRun(run.setup, run.zones), static_cast<double>(std::time(nullptr))};
    if (page_log.Keeps()) page_log.Keep(test);
  };
  return foucault::RunOnWebPage([&options](foucault::Screen& screen) { return RunProgramWith(screen, options); });
}
