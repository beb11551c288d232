/*
 * Turns a test into a log record and a record into the TOML text of one [[test]] table. A record
 * holds the test in the form the screens take, and keeps the original taking beside it only when
 * that form can't express it. Reading a taking back and writing the text both look first at
 * whether that taking is present, so the two forms must stay in step.
 */
#include "log/record.hpp"

#include <sstream>

#include "log/number_form.hpp"
#include "log/toml.hpp"

namespace foucault {

namespace {

std::string Quoted(const std::string& text) {
  std::ostringstream out;
  // Double quotes always (toml++ would choose single quotes for some
  // strings by itself), and UTF-8 left as it is.
  out << toml::toml_formatter(toml::value<std::string>(text), toml::format_flags::allow_unicode_strings);
  return out.str();
}

std::string List(const std::vector<float>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += LogNumberText(values[i]);
  }
  return text + "]";
}

// Passes as a list of lists.
std::string Lists(const std::vector<std::vector<float>>& passes) {
  std::string text = "[";
  for (std::size_t i = 0; i < passes.size(); ++i) {
    if (i > 0) text += ", ";
    text += List(passes[i]);
  }
  return text + "]";
}

}  // namespace

// A taking that ScreensTest refuses returns its error and makes no record.
Result<LogRecord> RecordOf(const TestTaking& taking, std::string time, std::string version) {
  Result<TestInput> test = ScreensTest(taking);
  if (!test.ok()) return test.error();
  LogRecord record = RecordOf(std::move(*test), std::move(time), std::move(version));
  if (!taking.AsTheScreensTakeIt()) record.taking = taking;
  return record;
}

// A record without a taking counts as having no hole, 0 mm.
float HoleOf(const LogRecord& record) { return record.taking ? HoleMillimetres(*record.taking) : 0.0f; }

// Without a stored taking, one is rebuilt from the test with its readings as the single pass; the
// fields not set here keep their defaults.
TestTaking TakingOf(const LogRecord& record) {
  if (record.taking) return *record.taking;
  TestTaking t;
  t.D = record.test.D;
  t.F = record.test.F;
  t.b = record.test.b;
  t.radii = record.test.radii;
  t.passes = {record.test.readings};
  t.Y = record.test.Y;
  return t;
}

LogRecord RecordOf(TestInput test, std::string time, std::string version) {
  LogRecord record;
  record.time = std::move(time);
  record.test = std::move(test);
  record.version = std::move(version);
  return record;
}

// Gives "" when the moment can't be broken down into a calendar date; moment 0 gives
// 1970-01-01T00:00:00Z.
std::string UtcTimeText(std::time_t moment) {
  std::tm utc{};
  if (gmtime_r(&moment, &utc) == nullptr) return "";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string UtcTimeNow() { return UtcTimeText(std::time(nullptr)); }

std::string RecordText(const LogRecord& r) {
  std::string text = "[[test]]\n";
  // Written without quotes, so r.time must already be a valid TOML date-time.
  text += "time = " + r.time + "\n";
  // The flag decides, not the text, so a mirror named "" is still written, whereas an empty note
  // is left out.
  if (r.names_mirror) text += "mirror = " + Quoted(r.mirror) + "\n";
  if (!r.taking) {
    text += "diameter = " + LogNumberText(r.test.D) + "\n";
    text += "focal_length = " + LogNumberText(r.test.F) + "\n";
    text += "conic = " + LogNumberText(r.test.b) + "\n";
    text += "zones = " + std::to_string(r.test.zones) + "\n";
    text += "radii = " + List(r.test.radii) + "\n";
    text += "readings = " + List(r.test.readings) + "\n";
    text += "scale = " + LogNumberText(r.test.Y) + "\n";
  } else {
    const TestTaking& t = *r.taking;
    text += "diameter = " + LogNumberText(t.D) + "\n";
    text += "focal_length = " + LogNumberText(t.F) + "\n";
    text += "conic = " + LogNumberText(t.b) + "\n";
    // Unit, source and hole are written only when they differ from millimetres, a moving source
    // and 0.
    if (t.unit == LengthUnit::kInch) text += "unit = \"in\"\n";
    if (t.source == TesterSource::kFixed) text += "source = \"fixed\"\n";
    if (t.hole != 0) text += "hole = " + LogNumberText(t.hole) + "\n";
    text += "zones = " + std::to_string(t.Zones()) + "\n";
    text += "radii = " + List(t.radii) + "\n";
    // One pass is written flat, as [1, 2], and two as [[1, 2], [3, 4]].
    text += "readings = " + (t.passes.size() == 1 ? List(t.passes.front()) : Lists(t.passes)) + "\n";
    if (!t.turned.empty()) text += "readings_turned = " + Lists(t.turned) + "\n";
    text += "scale = " + LogNumberText(t.Y) + "\n";
  }
  if (!r.note.empty()) text += "note = " + Quoted(r.note) + "\n";
  text += "version = " + Quoted(r.version) + "\n";
  return text;
}

}  // namespace foucault
