#include "log/reader.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "log/number_form.hpp"
#include "log/toml.hpp"
#include "numbers/number_text.hpp"
#include "numbers/real.hpp"
#include "reduction/mirror.hpp"

namespace foucault {

namespace {

using namespace std::string_literals;

struct Problem {
  int line = 0;
  std::string what;
};

// The bits of a single (the web build's library has no std::bit_cast).
std::uint32_t Bits(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

// The text with the starts of its lines, to find the characters a value was
// read from: toml++ gives a value's place as a line and a column counted in
// characters (code points), not bytes.
class Source {
 public:
  explicit Source(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') starts_.push_back(i + 1);
  }

  // The characters of a value that stands on one line; empty when the place
  // is not one the text has.
  [[nodiscard]] std::string_view Span(const toml::source_region& region) const {
    const std::size_t line = region.begin.line;
    if (line == 0 || line > starts_.size() || region.end.line != line || region.end.column <= region.begin.column)
      return {};
    const std::size_t line_end = line < starts_.size() ? starts_[line] : text_.size();
    std::size_t at = starts_[line - 1];
    std::size_t column = 1;
    std::size_t begin = std::string_view::npos;
    for (; at <= line_end; ++at) {
      // A column starts at every byte that does not continue a UTF-8 sequence.
      if (at < line_end && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) continue;
      if (column == region.begin.column) begin = at;
      if (column == region.end.column)
        return begin == std::string_view::npos ? std::string_view{} : text_.substr(begin, at - begin);
      ++column;
    }
    return {};
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// The single a float of the file becomes: the one the screens' line input
// reads from its text (which is not always the double toml++ read, rounded
// again). nullopt beyond the singles.
std::optional<float> SingleOf(double value, std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c != '_') digits += c;
  char* end = nullptr;
  const double again = digits.empty() ? 0 : std::strtod(digits.c_str(), &end);
  if (!digits.empty() && end == digits.c_str() + digits.size() && again == value) {
    if (const std::optional<float> typed = ParseNumberLine(digits)) return typed;
  }
  // Where the text is not found the double is rounded once more; that differs
  // from the typed text only for a decimal within a hair of half way between
  // two singles.
  const float stored = Store(value);
  if (std::isinf(stored)) return std::nullopt;
  return stored;
}

std::string DateTimeText(const toml::date_time& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned{t.date.year}, unsigned{t.date.month},
                unsigned{t.date.day}, unsigned{t.time.hour}, unsigned{t.time.minute}, unsigned{t.time.second});
  std::string result = text;
  if (t.time.nanosecond != 0) {
    std::snprintf(text, sizeof text, ".%09u", static_cast<unsigned>(t.time.nanosecond));
    std::string fraction = text;
    while (fraction.back() == '0') fraction.pop_back();
    result += fraction;
  }
  const int minutes = t.offset ? t.offset->minutes : 0;
  if (minutes == 0) return result + "Z";
  std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                std::abs(minutes) % 60);
  return result + text;
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Reads one [[test]] table into a record, or says what is wrong with it.
class RecordReader {
 public:
  RecordReader(const Source& source, const toml::table& table, bool last)
      : source_(source), table_(table), last_(last), start_(LineOf(table)) {}

  std::optional<Problem> Read(LogRecord& r) {
    r.line = start_;
    // A record is written with its version last: without it, the last record
    // of a file was cut off while it was written (or not finished by hand).
    if (last_ && !table_.get("version"))
      return Problem{start_,
                     "the last test is cut off (it has no version, the key written last): delete it, from "
                     "line " +
                         std::to_string(start_) + " to the end of the file, or complete it"};

    const toml::node* time = Need("time");
    if (!time) return problem_;
    const auto* moment = time->as_date_time();
    if (!moment || !moment->get().offset)
      return Problem{LineOf(*time), "time must be a date and time with its offset, such as 2026-12-31T10:15:00Z"};
    r.time = DateTimeText(moment->get());

    if (!Real("diameter", r.test.D)) return problem_;
    if (!DiameterAccepted(r.test.D))
      return Problem{LineOf(*table_.get("diameter")),
                     "diameter " + ShortestText(r.test.D) + " is outside 50 to 1000 mm"};
    if (!Real("focal_length", r.test.F)) return problem_;
    if (!FocalLengthAccepted(r.test.D, r.test.F)) {
      const std::string d = ShortestText(r.test.D);
      return Problem{LineOf(*table_.get("focal_length")),
                     "focal_length " + ShortestText(r.test.F) + " is outside " + d + " to 100 x " + d + " mm"};
    }
    if (!Real("conic", r.test.b)) return problem_;

    const toml::node* zones = Need("zones");
    if (!zones) return problem_;
    const auto* count = zones->as_integer();
    if (!count) return Problem{LineOf(*zones), "zones must be an integer such as 4"};
    // The count is entered as a number; the screens must take it unchanged.
    const float typed = static_cast<float>(count->get());
    const std::optional<float> taken = ZoneCountFromEntry(typed, SuggestedZones(r.test.D, r.test.F));
    if (!taken || *taken != typed)
      return Problem{LineOf(*zones), "zones " + std::to_string(count->get()) + " is outside 2 to 10"};
    r.test.zones = static_cast<int>(count->get());

    if (!List("radii", r.test.radii, r.test.zones)) return problem_;
    for (int i = 1; i <= r.test.zones; ++i) {
      const float radius = r.test.radii[static_cast<std::size_t>(i - 1)];
      if (Bits(RadiusFromEntry(radius, r.test.D, static_cast<float>(r.test.zones), i)) != Bits(radius))
        return Problem{LineOf(*table_.get("radii")->as_array()->get(static_cast<std::size_t>(i - 1))),
                       "value " + std::to_string(i) + " of radii is 0, which the screens take as an empty entry"};
    }
    if (!List("readings", r.test.readings, r.test.zones)) return problem_;

    if (!Real("scale", r.test.Y)) return problem_;
    if (Bits(ScaleFromEntry(r.test.Y, 0)) != Bits(r.test.Y))
      return Problem{LineOf(*table_.get("scale")), "scale is 0, which the screens take as an empty entry"};

    if (!Text("version", r.version, true)) return problem_;
    if (!Text("note", r.note, false)) return problem_;
    return std::nullopt;
  }

 private:
  const toml::node* Need(const char* key) {
    const toml::node* node = table_.get(key);
    if (!node) problem_ = Problem{start_, "the test has no "s + key};
    return node;
  }

  // A number of the file as a single: an integer or a float, finite, within
  // the singles.
  bool Number(const toml::node& node, const std::string& label, float& out) {
    if (const auto* whole = node.as_integer()) {
      // Every 64-bit integer lies well within the singles; one rounding.
      out = static_cast<float>(whole->get());
      return true;
    }
    const auto* real = node.as_floating_point();
    if (!real) {
      problem_ = Problem{LineOf(node), label + " must be a number"};
      return false;
    }
    if (!std::isfinite(real->get())) {
      problem_ = Problem{LineOf(node), label + " is not a finite number"};
      return false;
    }
    const std::optional<float> single = SingleOf(real->get(), source_.Span(node.source()));
    if (!single) {
      problem_ = Problem{LineOf(node), label + " is beyond the range of singles (3.4028235e+38)"};
      return false;
    }
    out = *single;
    return true;
  }

  bool Real(const char* key, float& out) {
    const toml::node* node = Need(key);
    return node && Number(*node, key, out);
  }

  bool List(const char* key, std::vector<float>& out, int zones) {
    const toml::node* node = Need(key);
    if (!node) return false;
    const toml::array* list = node->as_array();
    if (!list) {
      problem_ = Problem{LineOf(*node), key + " must be a list of numbers"s};
      return false;
    }
    if (list->size() != static_cast<std::size_t>(zones)) {
      problem_ = Problem{LineOf(*node), key + " has "s + Count(list->size(), "value", "values") + " for " +
                                            Count(static_cast<std::size_t>(zones), "zone", "zones")};
      return false;
    }
    out.assign(list->size(), 0.0f);
    for (std::size_t i = 0; i < list->size(); ++i)
      if (!Number(*list->get(i), "value " + std::to_string(i + 1) + " of " + key, out[i])) return false;
    return true;
  }

  bool Text(const char* key, std::string& out, bool required) {
    const toml::node* node = required ? Need(key) : table_.get(key);
    if (!node) return !required;
    const auto* text = node->as_string();
    if (!text) {
      problem_ = Problem{LineOf(*node), key + " must be a text in quotes"s};
      return false;
    }
    out = text->get();
    return true;
  }

  const Source& source_;
  const toml::table& table_;
  const bool last_;
  const int start_;
  std::optional<Problem> problem_;
};

struct Reading {
  std::vector<LogRecord> records;
  std::optional<Problem> problem;
};

// Reads a parsed log. Its last record ends a file (ends_file) unless the text
// is the part of a file before another record, or a record to be appended.
Reading ReadTable(const Source& source, const toml::table& root, bool ends_file) {
  Reading reading;
  const toml::node* tests = root.get("test");
  if (!tests) {
    if (root.empty()) return reading;
    int first = 0;
    for (const auto& [key, node] : root)
      if (first == 0 || LineOf(node) < first) first = LineOf(node);
    reading.problem = Problem{first, "there is no [[test]] table: this is not a test log"};
    return reading;
  }
  const toml::array* list = tests->as_array();
  if (!list || !list->is_array_of_tables()) {
    reading.problem = Problem{LineOf(*tests), "test is not a list of [[test]] tables"};
    return reading;
  }
  reading.records.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    LogRecord record;
    RecordReader reader(source, *list->get(i)->as_table(), ends_file && i + 1 == list->size());
    if ((reading.problem = reader.Read(record))) return reading;
    reading.records.push_back(std::move(record));
  }
  return reading;
}

// The line where the last table of the text begins: the last line that
// starts with "[", blanks aside; 0 when there is none.
std::size_t LastHeaderLine(std::string_view text, std::string_view& header) {
  std::size_t line = 1;
  std::size_t found = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    const std::string_view content = text.substr(start, i - start);
    const std::size_t first = content.find_first_not_of(" \t");
    if (first != std::string_view::npos && content[first] == '[') {
      found = line;
      header = content.substr(first);
    }
    ++line;
    start = i + 1;
  }
  return found;
}

bool IsTestHeader(std::string_view header) {
  std::string compact;
  for (char c : header)
    if (c != ' ' && c != '\t' && c != '\r') compact += c;
  constexpr std::string_view kHeader = "[[test]]";
  // A header cut off in the middle is the start of one.
  return compact.starts_with(kHeader) || kHeader.starts_with(compact);
}

std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return line;
}

Reading ReadText(std::string_view text, bool ends_file) {
  const Source source(text);
  toml::parse_result parsed = toml::parse(text);
  if (parsed) return ReadTable(source, parsed.table(), ends_file);

  const int broken = static_cast<int>(parsed.error().source().begin.line);
  const std::string description = OneLine(parsed.error().description());
  // Broken TOML within the last test, after a text that reads: that test was
  // cut off while it was written (or spoilt by hand), and everything before
  // it is sound.
  std::string_view header;
  const std::size_t start = LastHeaderLine(text, header);
  if (ends_file && start > 0 && static_cast<int>(start) <= broken && IsTestHeader(header)) {
    std::size_t offset = 0;
    for (std::size_t line = 1; line < start; ++line) offset = text.find('\n', offset) + 1;
    const std::string_view before = text.substr(0, offset);
    if (toml::parse_result head = toml::parse(before)) {
      Reading reading = ReadTable(Source(before), head.table(), false);
      if (!reading.problem)
        reading.problem =
            Problem{static_cast<int>(start), "the last test is cut off or damaged (line " + std::to_string(broken) +
                                                 ": " + description + "): delete it, from line " +
                                                 std::to_string(start) + " to the end of the file, or mend it"};
      return reading;
    }
  }
  return Reading{{}, Problem{broken, "not TOML: " + description}};
}

bool SameBits(float a, float b) { return Bits(a) == Bits(b); }

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameBits(a[i], b[i])) return false;
  return true;
}

bool SameRecord(const LogRecord& a, const LogRecord& b) {
  return a.time == b.time && SameBits(a.test.D, b.test.D) && SameBits(a.test.F, b.test.F) &&
         SameBits(a.test.b, b.test.b) && a.test.zones == b.test.zones && SameBits(a.test.radii, b.test.radii) &&
         SameBits(a.test.readings, b.test.readings) && SameBits(a.test.Y, b.test.Y) && a.version == b.version &&
         a.note == b.note;
}

}  // namespace

std::string LogMessage(std::string_view file_name, int line, std::string_view what) {
  std::string message = OneLine(file_name);
  if (line > 0) message += ":" + std::to_string(line);
  return message + ": " + OneLine(what);
}

std::string LogTooLarge(std::string_view file_name) {
  return LogMessage(file_name, 0, "is too large to be a test log (over 64 MiB)");
}

LogReading ReadLog(std::string_view text, std::string_view file_name) {
  if (static_cast<long long>(text.size()) > kMaxLogBytes) return Error(LogTooLarge(file_name));
  Reading reading = ReadText(text, true);
  if (reading.problem) return Error(LogMessage(file_name, reading.problem->line, reading.problem->what));
  return std::move(reading.records);
}

Result<std::string> ComposeRecord(const LogRecord& record) {
  std::string text = RecordText(record);
  const Reading back = ReadText(text, false);
  if (back.problem) return Error(back.problem->what);
  if (back.records.size() != 1 || !SameRecord(back.records.front(), record))
    return Error("the test does not read back as it was written");
  return text;
}

}  // namespace foucault
