#include "sheet_server/sheet_log.hpp"

#include <openssl/evp.h>

#include <array>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "log/reader.hpp"

namespace foucault {

namespace {

using nlohmann::json;

// The names the reader gives a record or a work entry sent by the page, in
// its lines ("the record:4: diameter must be ...").
constexpr const char* kRecordName = "the record";
constexpr const char* kWorkName = "the work entry";

// A test that the reader takes, after a text of the page's: the reader
// hands each [[work]] table to the test after it, so that a [[work]] after
// the page's test, or a [[work]] alone, shows as this one's.
constexpr const char* kAnchor =
    "[[test]]\n"
    "time = 2000-01-01T00:00:00Z\n"
    "diameter = 200.0\n"
    "focal_length = 1200.0\n"
    "conic = -1.0\n"
    "zones = 2\n"
    "radii = [60.0, 100.0]\n"
    "readings = [0.0, 1.0]\n"
    "scale = 1.0\n"
    "version = \"0\"\n";

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Bytes a page may be sent whatever they hold: a log that is not UTF-8
// shows its bad bytes as U+FFFD (the identifier is of the bytes as they
// are).
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

SheetAnswer Refusal(int status, const std::string& line) { return {status, Dump(json{{"error", line}})}; }

std::string KeptLine(const char* what, const Result<KeptTest>& kept, const std::string& path) {
  std::string line = std::string(what) + " " + std::to_string(kept->number) + " kept in " + NameOf(path);
  if (!kept->moved.empty()) {
    const std::size_t n = kept->moved.size();
    line += ", after the " + std::string(n == 1 ? "test" : std::to_string(n) + " tests") + " held in ";
    for (std::size_t i = 0; i < n; ++i) line += (i == 0 ? "" : ", ") + kept->moved[i];
  }
  return line;
}

}  // namespace

std::string LogId(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("OpenSSL gives no SHA-256");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

Result<LogRecord> ReadOneTest(std::string_view text) {
  LogReading reading = ReadLog(text, kRecordName);
  if (!reading.ok()) return BadRequest(reading.message());
  if (reading->size() != 1)
    return BadRequest(LogMessage(
        kRecordName, 0,
        reading->empty() ? "holds no [[test]] table"
                         : "holds " + std::to_string(reading->size()) + " tests: the sheet sends one at a time"));
  const LogReading anchored = ReadLog(std::string(text) + "\n" + kAnchor, kRecordName);
  if (!anchored.ok() || anchored->size() != 2 || !anchored->front().work_before.empty() ||
      !anchored->back().work_before.empty())
    return BadRequest(LogMessage(kRecordName, 0, "must be one [[test]] table alone, without a [[work]] table"));
  return std::move(reading->front());
}

Result<WorkEntry> ReadOneWork(std::string_view text) {
  const LogReading reading = ReadLog(text, kWorkName);
  if (!reading.ok()) return BadRequest(reading.message());
  if (!reading->empty())
    return BadRequest(LogMessage(kWorkName, 0, "holds a [[test]] table: a work entry is one [[work]] table alone"));
  const LogReading anchored = ReadLog(std::string(text) + "\n" + kAnchor, kWorkName);
  if (!anchored.ok() || anchored->size() != 1)
    return BadRequest(LogMessage(kWorkName, 0, "must be one [[work]] table alone"));
  const std::vector<WorkEntry>& work = anchored->front().work_before;
  if (work.size() != 1)
    return BadRequest(LogMessage(
        kWorkName, 0,
        work.empty() ? "holds no [[work]] table"
                     : "holds " + std::to_string(work.size()) + " [[work]] tables: the sheet sends one at a time"));
  return work.front();
}

SheetAnswer SheetLog::Read() const {
  json answer = {{"name", NameOf(file_.path())}};
  const Result<std::string> bytes = ReadLogText(file_.path());
  if (!bytes.ok()) {
    answer["text"] = "";
    answer["id"] = LogId("");
    answer["error"] = bytes.message();
    return {200, Dump(answer)};
  }
  // A file too large to be a log is named so, and not sent.
  const bool too_large = static_cast<long long>(bytes->size()) > kMaxLogBytes;
  answer["text"] = too_large ? std::string() : *bytes;
  answer["id"] = LogId(*bytes);
  if (const LogReading reading = ReadLogToAppend(*bytes, file_.path()); !reading.ok())
    answer["error"] = reading.message();
  return {200, Dump(answer)};
}

SheetAnswer SheetLog::Append(std::string_view body) {
  if (body.size() > kMostAppendBytes) return Refusal(413, "the request is larger than a test can be");
  const json request = json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return Refusal(400, "the request is not a JSON object");
  const auto id = request.find("id");
  if (id == request.end() || !id->is_string()) return Refusal(400, "the request names no log by its \"id\"");
  const auto record = request.find("record");
  const auto work = request.find("work");
  if ((record == request.end()) == (work == request.end()))
    return Refusal(400, "the request holds neither a \"record\" nor a \"work\", or both");
  const auto& entry = record != request.end() ? record : work;
  if (!entry->is_string()) return Refusal(400, "the record or the work entry is not a text");
  const std::string wanted = id->get<std::string>();
  const std::string text = entry->get<std::string>();

  // Everything about the entry is checked before the log is touched, so
  // that a refusal here is the request's and nothing is held.
  std::optional<LogRecord> test;
  std::optional<WorkEntry> done;
  if (record != request.end()) {
    Result<LogRecord> read = ReadOneTest(text);
    if (!read.ok()) return Refusal(400, read.message());
    if (const Result<std::string> composed = ComposeRecord(*read); !composed.ok())
      return Refusal(400, LogMessage(kRecordName, 0, composed.message()));
    test = std::move(*read);
  } else {
    Result<WorkEntry> read = ReadOneWork(text);
    if (!read.ok()) return Refusal(400, read.message());
    if (const Result<std::string> composed = ComposeWork(*read); !composed.ok())
      return Refusal(400, LogMessage(kWorkName, 0, composed.message()));
    done = std::move(*read);
  }

  const std::lock_guard<std::mutex> one_at_a_time(mutex_);
  // The check runs under the appender's lock, on the text the entry goes
  // after; that text is kept for the new identifier.
  std::string seen;
  bool changed = false;
  const LogFile::LogCheck check = [&](std::string_view now) -> Status {
    if (LogId(now) != wanted) {
      changed = true;
      return BadRequest(kLogChanged);
    }
    seen = now;
    return {};
  };
  const bool held_before = !file_.held().empty();
  const Result<KeptTest> kept = test ? file_.Append(*test, check) : file_.Append(*done, check);
  if (changed) return Refusal(409, kLogChanged);
  if (!kept.ok()) return Refusal(500, kept.message());

  // The log now is what it was at the check and what the append added to
  // it: worked out again from the same text, as the appender did. Tests
  // held before went in first, and only the file tells what they made.
  std::string id_now;
  if (test && !held_before) {
    const Result<Appending> added = AppendToLog(seen, *test, file_.path());
    if (added.ok()) id_now = LogId(seen + added->bytes);
  } else if (done) {
    const Result<Appending> added = AppendWorkToLog(seen, *done, file_.path());
    if (added.ok()) id_now = LogId(seen + added->bytes);
  }
  if (id_now.empty()) {
    const Result<std::string> bytes = ReadLogText(file_.path());
    id_now = bytes.ok() ? LogId(*bytes) : "";
  }
  const json answer = {
      {"id", id_now}, {"number", kept->number}, {"line", KeptLine(test ? "test" : "work entry", kept, file_.path())}};
  return {200, Dump(answer)};
}

std::vector<std::string> SheetLog::Held() const {
  const std::lock_guard<std::mutex> one_at_a_time(mutex_);
  return file_.held();
}

}  // namespace foucault
