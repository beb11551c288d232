// The web page's log reader, a module of its own (log-core.js and .wasm in
// the web build's site): the page's worker loads it, and the page itself
// where no worker runs, so that neither the reader nor toml++ is in the
// program's own module, which the page's first picture waits for.
//
// It judges a log as the desktop program would (foucault_log_judge): it
// reads a log as foucault FILE takes one, answering with the number of its
// tests and the last one's singles, which the page's program enters after
// the title; and it adds tests to a log, each handed over as its singles,
// its time and the program's version, composing every record and appending
// it as the desktop appends one.
//
// What it is asked comes as parts of bytes (web/page-log.js hands them
// over: a log's text, its file's name, the tests' singles, their times and
// the version), and it answers through Module.answered.
#include <emscripten.h>

#include <cstddef>
#include <cstring>
#include <ctime>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "log/reader.hpp"
#include "log/record.hpp"
#include "numbers/real.hpp"
#include "reduction/test_input.hpp"

// The part `part` of what the page asks: its size in bytes, and a copy.
EM_JS(double, log_asked_size, (int part), { return Module.asked(part).length; });
EM_JS(void, log_asked_copy, (int part, void* to), { HEAPU8.set(Module.asked(part), to); });

// The answer: a number, a text of `size` bytes and `count` singles.
// clang-format off
EM_JS(void, log_answered, (int number, const char* text, double size, const float* singles, int count), {
  Module.answered(number, HEAPU8.slice(text, text + size), HEAPF32.slice(singles >> 2, (singles >> 2) + count));
});
// clang-format on

namespace foucault {
namespace {

// The parts of a request (web/page-log.js names them the same).
enum AskedPart { kAskedText = 0, kAskedName = 1, kAskedSingles = 2, kAskedTimes = 3, kAskedVersion = 4 };
// What the reader is asked: to read a log as a page that adds tests to it,
// or to add tests to it.
enum JudgeCall { kJudgeRead = 1, kJudgeAppend = 2 };
constexpr int kJudgeRefused = -1;

// A part as bytes, or as the numbers it holds.
std::string AskedBytes(AskedPart part) {
  constexpr std::size_t kMostBytes = 1U << 31;  // more than any part the page hands over
  std::string bytes(GuardedWhole<std::size_t>(log_asked_size(part), 0, kMostBytes), '\0');
  if (!bytes.empty()) log_asked_copy(part, bytes.data());
  return bytes;
}

template <typename Number>
std::vector<Number> AskedNumbers(AskedPart part) {
  const std::string bytes = AskedBytes(part);
  std::vector<Number> numbers(bytes.size() / sizeof(Number));
  std::memcpy(numbers.data(), bytes.data(), numbers.size() * sizeof(Number));
  return numbers;
}

void Answer(int number, const std::string& text, const std::vector<float>& singles = {}) {
  log_answered(number, text.data(), static_cast<double>(text.size()), singles.data(), static_cast<int>(singles.size()));
}

// "N MB", or "N bytes" for a size of no whole megabytes.
std::string SizeText(long long bytes) {
  constexpr long long kMegabyte = 1000000;
  if (bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
  return std::to_string(bytes) + " bytes";
}

// The most bytes of a log the page keeps: what it asks (`room`, 0 for no
// such limit), and never more than a log may be.
long long RoomOf(double room) { return GuardedWhole<long long>(room, 0, kMaxLogBytes); }

// A read: the number of tests and the last one's singles, or the one line
// that refuses the log. A log `size` bytes long that is larger than the
// page keeps is refused by its size alone (its bytes need not be handed
// over).
void JudgeRead(double size, double room) {
  const std::string name = AskedBytes(kAskedName);
  if (size > static_cast<double>(kMaxLogBytes)) return Answer(kJudgeRefused, LogTooLarge(name));
  if (room > 0 && size > room)
    return Answer(kJudgeRefused, LogMessage(name, 0,
                                            "is larger than the " + SizeText(RoomOf(room)) +
                                                " this browser keeps of a test log (foucault FILE opens it on a "
                                                "computer)"));
  const LogReading reading = ReadLogToAppend(AskedBytes(kAskedText), name);
  if (!reading.ok()) return Answer(kJudgeRefused, reading.message());
  if (reading->empty()) return Answer(0, "");
  // The last test as the screens take it, whatever else its record holds,
  // and only if its record would be written again as it reads.
  const LogRecord& back = reading->back();
  const Result<std::string> last = ComposeRecord(RecordOf(back.test, back.time, back.version));
  if (!last.ok()) return Answer(kJudgeRefused, LogMessage(name, back.line, last.message()));
  std::vector<float> singles;
  PutTestSingles(back.test, singles);
  Answer(static_cast<int>(reading->size()), "", singles);
}

// An addition: the bytes that add the tests to the log, in their order,
// and the last one's number; or why they cannot be added, without the log's
// name. With a `room`, also refused when the log would pass it.
void JudgeAppend(double room) {
  const std::string name = AskedBytes(kAskedName);
  std::string text = AskedBytes(kAskedText);
  const std::size_t before = text.size();
  const std::vector<float> singles = AskedNumbers<float>(kAskedSingles);
  const std::vector<double> times = AskedNumbers<double>(kAskedTimes);
  const std::string version = AskedBytes(kAskedVersion);
  const Result<std::vector<TestInput>> tests = TestsOfSingles(singles);
  if (!tests.ok()) return Answer(kJudgeRefused, tests.message());
  if (tests->size() != times.size()) return Answer(kJudgeRefused, "the tests handed over have no time each");
  int number = 0;
  for (std::size_t i = 0; i < tests->size(); ++i) {
    const auto moment = GuardedWhole<std::time_t>(times[i], 0, std::numeric_limits<std::time_t>::max());
    const LogRecord record = RecordOf((*tests)[i], UtcTimeText(moment), version);
    const Result<Appending> appending = AppendToLog(text, record, name);
    if (!appending.ok()) return Answer(kJudgeRefused, LogMessageWithoutName(name, appending.message()));
    text += appending->bytes;
    number = appending->number;
  }
  if (room > 0 && static_cast<long long>(text.size()) > RoomOf(room))
    return Answer(kJudgeRefused, "the log would pass the " + SizeText(RoomOf(room)) +
                                     " this browser keeps of it: download it, and keep new tests in a new log");
  Answer(number, text.substr(before));
}

}  // namespace
}  // namespace foucault

// The reader's judgement of what the page hands over, answered through
// Module.answered: kJudgeRead reads a log `size` bytes long as foucault
// FILE would take it, refusing by its size alone a file larger than the
// page keeps (`room`, 0 for no such limit); kJudgeAppend adds tests to it
// as the desktop would add them, within `room`. The page runs it in a
// worker of its own, so that a large log does not freeze the page; or,
// without one, on the page while the program waits.
extern "C" EMSCRIPTEN_KEEPALIVE void foucault_log_judge(int call, double size, double room) {
  if (call == foucault::kJudgeAppend) {
    foucault::JudgeAppend(room);
  } else {
    foucault::JudgeRead(size, room);
  }
}
