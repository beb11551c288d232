#include "log/reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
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

  // The text of line `line` (from 1), without its line end.
  [[nodiscard]] std::string_view Line(std::size_t line) const {
    if (line == 0 || line > starts_.size()) return {};
    const std::size_t begin = starts_[line - 1];
    const std::size_t end = line < starts_.size() ? starts_[line] - 1 : text_.size();
    return text_.substr(begin, end - begin);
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
  // `number` counts the tests of the file from 1.
  RecordReader(const Source& source, const toml::table& table, int number, bool last)
      : source_(source), table_(table), number_(number), last_(last), start_(LineOf(table)) {}

  std::optional<Problem> Read(LogRecord& r) {
    r.line = start_;
    // A record is written with its version last: without it, the last record
    // of a file was cut off while it was written (or not finished by hand).
    if (last_ && !table_.get("version"))
      return Problem{start_, TestName() +
                                 " has no `version`, the key the program writes last: a test cut off by a crash "
                                 "lacks it too; complete the test, or delete it, from line " +
                                 std::to_string(start_) + " to the end of the file"};

    const toml::node* time = Need("time");
    if (!time) return problem_;
    const auto* moment = time->as_date_time();
    if (!moment || !moment->get().offset)
      return Problem{LineOf(*time), "time must be a date and time with its offset, such as 2026-12-31T10:15:00Z"};
    r.time = DateTimeText(moment->get());
    if (table_.get("mirror")) {
      if (!Text("mirror", r.mirror, true)) return problem_;
      r.names_mirror = true;
    }

    TestTaking t;
    if (!Choice("unit", {"mm", "in"}, t.unit, {LengthUnit::kMillimetre, LengthUnit::kInch})) return problem_;
    if (!Choice("source", {"moving", "fixed"}, t.source, {TesterSource::kMoving, TesterSource::kFixed}))
      return problem_;
    const bool inches = t.unit == LengthUnit::kInch;
    // A length as the message gives it: in the record's unit, and in mm
    // when that is another.
    const auto length = [inches, &t](float value) {
      return ShortestText(value) + (inches ? " in (" + ShortestText(Millimetres(value, t.unit)) + " mm)" : "");
    };

    if (!Real("diameter", t.D)) return problem_;
    const float d_mm = Millimetres(t.D, t.unit);
    if (!DiameterAccepted(d_mm))
      return Problem{LineOf(*table_.get("diameter")),
                     "diameter " + (inches ? length(t.D) : ShortestText(t.D)) + " is outside 50 to 1000 mm"};
    if (!Real("focal_length", t.F)) return problem_;
    const float f_mm = Millimetres(t.F, t.unit);
    if (!FocalLengthAccepted(d_mm, f_mm)) {
      const std::string d = ShortestText(d_mm);
      return Problem{LineOf(*table_.get("focal_length")), "focal_length " + (inches ? length(t.F) : ShortestText(t.F)) +
                                                              " is outside " + d + " to 100 x " + d + " mm"};
    }
    if (!Real("conic", t.b)) return problem_;

    const toml::node* zones = Need("zones");
    if (!zones) return problem_;
    const auto* count = zones->as_integer();
    if (!count) return Problem{LineOf(*zones), "zones must be an integer such as 4"};
    // The count is entered as a number; the screens must take it unchanged.
    const float typed = static_cast<float>(count->get());
    const std::optional<float> taken = ZoneCountFromEntry(typed, SuggestedZones(d_mm, f_mm));
    if (!taken || *taken != typed)
      return Problem{LineOf(*zones), "zones " + std::to_string(count->get()) + " is outside 2 to 10"};
    const int n = static_cast<int>(count->get());

    if (!List("radii", t.radii, n)) return problem_;
    for (int i = 1; i <= n; ++i) {
      const float radius = Millimetres(t.radii[static_cast<std::size_t>(i - 1)], t.unit);
      if (Bits(RadiusFromEntry(radius, d_mm, static_cast<float>(n), i)) != Bits(radius))
        return Problem{LineOf(*table_.get("radii")->as_array()->get(static_cast<std::size_t>(i - 1))),
                       "value " + std::to_string(i) + " of radii is 0, which the screens take as an empty entry"};
    }
    if (const toml::node* hole = table_.get("hole")) {
      if (!Number(*hole, "hole", t.hole)) return problem_;
      if (!(t.hole >= 0) || !(t.hole < t.radii.front()))
        return Problem{LineOf(*hole), "hole " + length(t.hole) + " is not inside zone 1, from 0 to its outer radius " +
                                          length(t.radii.front())};
    }
    if (!Passes("readings", t.passes, n, true)) return problem_;
    if (table_.get("readings_turned") && !Passes("readings_turned", t.turned, n, false)) return problem_;

    if (!Real("scale", t.Y)) return problem_;
    if (Bits(ScaleFromEntry(t.Y, 0)) != Bits(t.Y))
      return Problem{LineOf(*table_.get("scale")), "scale is 0, which the screens take as an empty entry"};

    Result<TestInput> test = ScreensTest(t);
    if (!test.ok()) return Problem{start_, test.message()};
    r.test = std::move(*test);
    if (!t.AsTheScreensTakeIt()) r.taking = std::move(t);

    if (!Text("version", r.version, true)) return problem_;
    if (!Text("note", r.note, false)) return problem_;
    return std::nullopt;
  }

 private:
  [[nodiscard]] std::string TestName() const { return "test " + std::to_string(number_); }

  const toml::node* Need(const char* key) {
    const toml::node* node = table_.get(key);
    if (!node) problem_ = Problem{start_, TestName() + " has no `" + key + "`"};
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

  // The passes of a key: one list of numbers (one pass), or a list of lists
  // (several, in the order taken), each of one reading a zone.
  bool Passes(const char* key, std::vector<std::vector<float>>& out, int zones, bool required) {
    const toml::node* node = required ? Need(key) : table_.get(key);
    if (!node) return !required;
    const toml::array* list = node->as_array();
    if (!list || list->empty() || !list->get(0)->is_array()) {
      out.emplace_back();
      return List(key, out.back(), zones);
    }
    for (std::size_t p = 0; p < list->size(); ++p) {
      const toml::node& pass = *list->get(p);
      const std::string label = "pass " + std::to_string(p + 1) + " of " + key;
      const toml::array* values = pass.as_array();
      if (!values) {
        problem_ = Problem{LineOf(pass), label + " must be a list of numbers"};
        return false;
      }
      if (values->size() != static_cast<std::size_t>(zones)) {
        problem_ = Problem{LineOf(pass), label + " has " + Count(values->size(), "value", "values") + " for " +
                                             Count(static_cast<std::size_t>(zones), "zone", "zones")};
        return false;
      }
      out.emplace_back(values->size(), 0.0f);
      for (std::size_t i = 0; i < values->size(); ++i)
        if (!Number(*values->get(i), "value " + std::to_string(i + 1) + " of " + label, out.back()[i])) return false;
    }
    return true;
  }

  // A key of a few words the program knows, the first of them the default.
  template <typename Value>
  bool Choice(const char* key, const std::vector<std::string_view>& words, Value& out,
              const std::vector<Value>& values) {
    out = values.front();
    const toml::node* node = table_.get(key);
    if (!node) return true;
    const auto* text = node->as_string();
    for (std::size_t i = 0; text && i < words.size(); ++i) {
      if (text->get() == words[i]) {
        out = values[i];
        return true;
      }
    }
    std::string allowed;
    for (std::size_t i = 0; i < words.size(); ++i)
      allowed += (i == 0 ? "\"" : i + 1 == words.size() ? " or \"" : ", \"") + std::string(words[i]) + "\"";
    problem_ = Problem{LineOf(*node), key + " must be "s + allowed};
    return false;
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
  const int number_;
  const bool last_;
  const int start_;
  std::optional<Problem> problem_;
};

struct Reading {
  std::vector<LogRecord> records;
  std::optional<Problem> problem;
  // The tests are one inline list, test = [...], which no [[test]] table
  // can follow.
  bool one_list = false;
  std::vector<WorkEntry> work;  // every [[work]], in the file's order
};

Reading Refused(Problem problem) {
  Reading reading;
  reading.problem = std::move(problem);
  return reading;
}

// A [[work]] table's keys, or what is wrong with them.
std::optional<Problem> ReadWorkEntry(const toml::table& table, int number, WorkEntry& w) {
  w.line = LineOf(table);
  const std::string name = "work entry " + std::to_string(number);
  const toml::node* time = table.get("time");
  if (!time) return Problem{w.line, name + " has no `time`"};
  const auto* moment = time->as_date_time();
  if (!moment || !moment->get().offset)
    return Problem{LineOf(*time), "time must be a date and time with its offset, such as 2026-12-31T10:15:00Z"};
  w.time = DateTimeText(moment->get());
  const toml::node* minutes = table.get("minutes");
  if (!minutes) return Problem{w.line, name + " has no `minutes`"};
  double value = 0;
  if (const auto* whole = minutes->as_integer()) {
    value = static_cast<double>(whole->get());
  } else if (const auto* real = minutes->as_floating_point()) {
    value = real->get();
  } else {
    return Problem{LineOf(*minutes), "minutes must be a number"};
  }
  if (!std::isfinite(value) || value < 0 || value > 1e6)
    return Problem{LineOf(*minutes), "minutes must be a number from 0 up"};
  w.minutes = static_cast<float>(value);
  const toml::node* what = table.get("what");
  if (!what) return Problem{w.line, name + " has no `what`"};
  if (!what->as_string()) return Problem{LineOf(*what), "what must be a text in quotes"};
  w.what = what->as_string()->get();
  return std::nullopt;
}

// The [[work]] tables of a log, each given to the test after it (the work
// done between that test and the one before); work after the last test
// waits for the next.
std::optional<Problem> ReadWork(const toml::table& root, std::vector<LogRecord>& records, std::vector<WorkEntry>& all) {
  const toml::node* work = root.get("work");
  if (!work) return std::nullopt;
  const toml::array* list = work->as_array();
  if (!list || !list->is_array_of_tables()) return Problem{LineOf(*work), "work is not a list of [[work]] tables"};
  for (std::size_t i = 0; i < list->size(); ++i) {
    WorkEntry entry;
    if (auto problem = ReadWorkEntry(*list->get(i)->as_table(), static_cast<int>(i) + 1, entry)) return problem;
    all.push_back(entry);
    for (LogRecord& record : records) {
      if (record.line > entry.line) {
        record.work_before.push_back(entry);
        break;
      }
    }
  }
  return std::nullopt;
}

// Reads a parsed log. Its last record ends a file (ends_file) unless the text
// is the part of a file before another record, or a record to be appended.
Reading ReadTable(const Source& source, const toml::table& root, bool ends_file) {
  Reading reading;
  const toml::node* tests = root.get("test");
  if (!tests) {
    if (root.empty()) return reading;
    // Work done before the first test: a log of no tests yet.
    if (root.size() == 1 && root.contains("work")) {
      reading.problem = ReadWork(root, reading.records, reading.work);
      return reading;
    }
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
  // Where [[test]] tables make the list, it stands where the first of them
  // does; an inline list stands where "test =" is written.
  const std::string_view list_line = source.Line(static_cast<std::size_t>(LineOf(*tests)));
  const std::size_t first = list_line.find_first_not_of(" \t");
  reading.one_list = first == std::string_view::npos || list_line[first] != '[';
  reading.records.reserve(list->size());
  std::string mirror;  // the name in force, from the last record that gave one
  for (std::size_t i = 0; i < list->size(); ++i) {
    LogRecord record;
    RecordReader reader(source, *list->get(i)->as_table(), static_cast<int>(i) + 1, ends_file && i + 1 == list->size());
    if ((reading.problem = reader.Read(record))) return reading;
    if (record.names_mirror) {
      mirror = record.mirror;
    } else {
      record.mirror = mirror;
    }
    reading.records.push_back(std::move(record));
  }
  if ((reading.problem = ReadWork(root, reading.records, reading.work))) return reading;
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

// The line where a multi-line string ("""...""" or '''...''') opens that
// the text never closes; 0 when every one is closed. Comments and one-line
// strings are stepped over, so that quotes inside them do not count.
int UnclosedLongStringLine(std::string_view text) {
  int line = 1;
  std::size_t i = 0;
  const auto at = [&](std::string_view what) { return text.substr(i, what.size()) == what; };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (at("\"\"\"") || at("'''")) {
      const std::string_view quotes = text.substr(i, 3);
      const int opened = line;
      i += 3;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '\n') ++line;
        if (quotes[0] == '"' && text[i] == '\\') {
          if (i + 1 < text.size() && text[i + 1] == '\n') ++line;
          i += 2;
          continue;
        }
        if (at(quotes)) {
          i += 3;
          // A closing run may hold up to two more quotes of the string.
          while (i < text.size() && text[i] == quotes[0]) ++i;
          closed = true;
          break;
        }
        ++i;
      }
      if (!closed) return opened;
    } else if (c == '"' || c == '\'') {
      ++i;
      while (i < text.size() && text[i] != c && text[i] != '\n') i += (c == '"' && text[i] == '\\') ? 2 : 1;
      if (i < text.size() && text[i] == c) ++i;
    } else {
      ++i;
    }
  }
  return 0;
}

// The number of the last line that holds anything but blanks.
int LastFilledLine(std::string_view text) {
  int line = 1, filled = 0;
  for (const char c : text) {
    if (c == '\n') {
      ++line;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      filled = line;
    }
  }
  return filled;
}

// The text before line `line` (1-based): its first line - 1 lines.
std::string_view LinesBefore(std::string_view text, std::size_t line) {
  std::size_t offset = 0;
  for (std::size_t l = 1; l < line && offset <= text.size(); ++l) {
    const std::size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) return text;
    offset = end + 1;
  }
  return text.substr(0, std::min(offset, text.size()));
}

Reading ReadText(std::string_view text, bool ends_file) {
  const Source source(text);
  toml::parse_result parsed = toml::parse(text);
  if (parsed) return ReadTable(source, parsed.table(), ends_file);

  const int broken = static_cast<int>(parsed.error().source().begin.line);
  const std::string description = OneLine(parsed.error().description());
  // A long string left open runs to the end of the file, where the parser
  // stops; the fault is where it opens.
  if (const int opened = UnclosedLongStringLine(text); opened > 0 && opened <= broken)
    return Refused(Problem{opened,
                           "a text opened here with three quotes is not closed: end it with the same "
                           "three quotes"});
  if (ends_file) {
    // Everything before the broken line reads, its last test whole: the
    // line is one of the user's own, not part of a test.
    const std::string_view before_broken = LinesBefore(text, static_cast<std::size_t>(broken));
    const std::string_view broken_line =
        LinesBefore(text, static_cast<std::size_t>(broken) + 1).substr(before_broken.size());
    const std::size_t first = broken_line.find_first_not_of(" \t");
    // A line that begins a table or sets a key is the user's TOML, broken;
    // anything else is words without their #.
    const bool toml_of_its_own = first != std::string_view::npos &&
                                 (broken_line[first] == '[' || broken_line.find('=') != std::string_view::npos);
    if (toml::parse_result head = toml::parse(before_broken);
        !toml_of_its_own && head && head.table().contains("test")) {
      if (!ReadTable(Source(before_broken), head.table(), true).problem)
        return Refused(Problem{broken, "not TOML: " + description +
                                           "; a line of one's own between or after tests is a comment, with # "
                                           "in front (or a note = \"...\" inside a test)"});
    }
    // Broken TOML on the last lines of the last test, after a text that
    // reads: that test was cut off while it was written, and everything
    // before it is sound.
    std::string_view header;
    const std::size_t start = LastHeaderLine(text, header);
    if (start > 0 && static_cast<int>(start) <= broken && broken >= LastFilledLine(text) && IsTestHeader(header)) {
      const std::string_view before = LinesBefore(text, start);
      if (toml::parse_result head = toml::parse(before)) {
        Reading reading = ReadTable(Source(before), head.table(), false);
        if (!reading.problem)
          reading.problem = Problem{static_cast<int>(start),
                                    "test " + std::to_string(reading.records.size() + 1) + " is cut off at line " +
                                        std::to_string(broken) + " (" + description +
                                        "), as a crash leaves a test: complete the test, or delete it, from line " +
                                        std::to_string(start) + " to the end of the file"};
        return reading;
      }
    }
  }
  return Refused(Problem{broken, "not TOML: " + description});
}

bool SameBits(float a, float b) { return Bits(a) == Bits(b); }

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameBits(a[i], b[i])) return false;
  return true;
}

bool SamePasses(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameBits(a[i], b[i])) return false;
  return true;
}

bool SameTaking(const std::optional<TestTaking>& a, const std::optional<TestTaking>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->unit == b->unit && a->source == b->source && SameBits(a->D, b->D) && SameBits(a->F, b->F) &&
         SameBits(a->b, b->b) && SameBits(a->hole, b->hole) && SameBits(a->radii, b->radii) &&
         SamePasses(a->passes, b->passes) && SamePasses(a->turned, b->turned) && SameBits(a->Y, b->Y);
}

// The same record as written: its keys and values. The name of a mirror it
// inherits from a record before it is not its own.
bool SameRecord(const LogRecord& a, const LogRecord& b) {
  return a.time == b.time && SameBits(a.test.D, b.test.D) && SameBits(a.test.F, b.test.F) &&
         SameBits(a.test.b, b.test.b) && a.test.zones == b.test.zones && SameBits(a.test.radii, b.test.radii) &&
         SameBits(a.test.readings, b.test.readings) && SameBits(a.test.Y, b.test.Y) && a.version == b.version &&
         a.note == b.note && SameTaking(a.taking, b.taking) && a.names_mirror == b.names_mirror &&
         (!a.names_mirror || a.mirror == b.mirror);
}

}  // namespace

std::string LogMessage(std::string_view file_name, int line, std::string_view what) {
  std::string message = OneLine(file_name);
  if (line > 0) message += ":" + std::to_string(line);
  return message + ": " + OneLine(what);
}

std::string LogMessageWithoutName(std::string_view file_name, const std::string& message) {
  const std::string named = OneLine(file_name) + ":";
  if (message.rfind(named, 0) != 0) return message;
  std::string rest = message.substr(named.size());
  const std::size_t digits = rest.find_first_not_of("0123456789");
  if (digits > 0 && digits != std::string::npos && rest[digits] == ':') return "line " + rest;
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  return rest;
}

std::string LogTooLarge(std::string_view file_name) {
  return LogMessage(file_name, 0, "is too large to be a test log (over 8 MiB)");
}

LogReading ReadLog(std::string_view text, std::string_view file_name) {
  Result<LogContents> contents = ReadLogContents(text, file_name);
  if (!contents.ok()) return contents.error();
  return std::move(contents->records);
}

Result<LogContents> ReadLogContents(std::string_view text, std::string_view file_name) {
  if (static_cast<long long>(text.size()) > kMaxLogBytes) return Error(LogTooLarge(file_name));
  Reading reading = ReadText(text, true);
  if (reading.problem) return Error(LogMessage(file_name, reading.problem->line, reading.problem->what));
  LogContents contents;
  const int last = reading.records.empty() ? 0 : reading.records.back().line;
  for (WorkEntry& work : reading.work)
    if (work.line > last) contents.work_after.push_back(std::move(work));
  contents.records = std::move(reading.records);
  return contents;
}

namespace {

// The bytes that put a record's text at the end of a log: a blank line
// before it when the log holds anything, and a line end before that when
// its last line has none.
std::string AfterLog(std::string_view text, const std::string& record_text) {
  if (text.empty()) return record_text;
  return (text.back() == '\n' ? "\n" : "\n\n") + record_text;
}

// Why a log whose tests are one inline list cannot take a [[test]] table
// after it, and what to change.
constexpr const char* kOneListProblem =
    "the tests are written as one list (test = [...]), which no [[test]] table can follow: write each test as a "
    "[[test]] table, as the program does, to keep new tests in this log";

}  // namespace

Result<Appending> AppendToLog(std::string_view text, const LogRecord& record, std::string_view file_name) {
  if (static_cast<long long>(text.size()) > kMaxLogBytes) return Error(LogTooLarge(file_name));
  Result<std::string> composed = ComposeRecord(record);
  if (!composed.ok()) return Error(LogMessage(file_name, 0, composed.message()));
  Appending appending{AfterLog(text, *composed), 0};
  // The reader judges the log with the record at its end, in one reading:
  // the log's own tests come first in it, as they stand in the file, and
  // every fault of the log itself would be a fault there too.
  std::string combined(text);
  combined += appending.bytes;
  const Reading back = ReadText(combined, true);
  if (!back.problem && !back.one_list && !back.records.empty() && SameRecord(back.records.back(), record)) {
    if (static_cast<long long>(combined.size()) > kMaxLogBytes)
      return Error(LogMessage(file_name, 0,
                              "the test would take the log past its largest size, 8 MiB: keep new tests in a new log"));
    appending.number = static_cast<int>(back.records.size());
    return appending;
  }
  // Say why in the log's own terms: its fault, where it has one.
  const Reading now = ReadText(text, true);
  if (now.problem) return Error(LogMessage(file_name, now.problem->line, now.problem->what));
  if (now.one_list) return Error(LogMessage(file_name, 0, kOneListProblem));
  if (back.problem)
    return Error(LogMessage(file_name, 0,
                            "a test added at its end would not read (line " + std::to_string(back.problem->line) +
                                ": " + back.problem->what + ")"));
  return Error(LogMessage(file_name, 0, "a test added at its end would not read back as one more test"));
}

LogReading ReadLogToAppend(std::string_view text, std::string_view file_name) {
  if (static_cast<long long>(text.size()) > kMaxLogBytes) return Error(LogTooLarge(file_name));
  Reading reading = ReadText(text, true);
  if (reading.problem) return Error(LogMessage(file_name, reading.problem->line, reading.problem->what));
  if (reading.one_list) return Error(LogMessage(file_name, 0, kOneListProblem));
  return std::move(reading.records);
}

std::string WorkText(const WorkEntry& work) {
  std::ostringstream what;
  what << toml::toml_formatter(toml::value<std::string>(work.what), toml::format_flags::allow_unicode_strings);
  return "[[work]]\ntime = " + work.time + "\nminutes = " + LogNumberText(work.minutes) + "\nwhat = " + what.str() +
         "\n";
}

Result<std::string> ComposeWork(const WorkEntry& work) {
  std::string text = WorkText(work);
  const Reading back = ReadText(text, false);
  if (back.problem) return Error(back.problem->what);
  if (back.work.size() != 1 || back.work.front().time != work.time || back.work.front().what != work.what ||
      Bits(back.work.front().minutes) != Bits(work.minutes))
    return Error("the work does not read back as it was written");
  return text;
}

Result<Appending> AppendWorkToLog(std::string_view text, const WorkEntry& work, std::string_view file_name) {
  if (static_cast<long long>(text.size()) > kMaxLogBytes) return Error(LogTooLarge(file_name));
  Result<std::string> composed = ComposeWork(work);
  if (!composed.ok()) return Error(LogMessage(file_name, 0, composed.message()));
  const Reading now = ReadText(text, true);
  if (now.problem) return Error(LogMessage(file_name, now.problem->line, now.problem->what));
  if (now.one_list) return Error(LogMessage(file_name, 0, kOneListProblem));
  Appending appending{AfterLog(text, *composed), static_cast<int>(now.work.size()) + 1};
  std::string combined(text);
  combined += appending.bytes;
  if (static_cast<long long>(combined.size()) > kMaxLogBytes)
    return Error(LogMessage(file_name, 0, "the work would take the log past its largest size, 8 MiB"));
  const Reading back = ReadText(combined, true);
  bool same = !back.problem && back.records.size() == now.records.size() && back.work.size() == now.work.size() + 1;
  for (std::size_t i = 0; same && i < now.records.size(); ++i) same = SameRecord(back.records[i], now.records[i]);
  if (!same) return Error(LogMessage(file_name, 0, "the work added at its end would not read back"));
  return appending;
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
