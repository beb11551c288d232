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

}  // namespace

LogRecord RecordOf(TestInput test, std::string time, std::string version) {
  LogRecord record;
  record.time = std::move(time);
  record.test = std::move(test);
  record.version = std::move(version);
  return record;
}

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
  text += "time = " + r.time + "\n";
  text += "diameter = " + LogNumberText(r.test.D) + "\n";
  text += "focal_length = " + LogNumberText(r.test.F) + "\n";
  text += "conic = " + LogNumberText(r.test.b) + "\n";
  text += "zones = " + std::to_string(r.test.zones) + "\n";
  text += "radii = " + List(r.test.radii) + "\n";
  text += "readings = " + List(r.test.readings) + "\n";
  text += "scale = " + LogNumberText(r.test.Y) + "\n";
  if (!r.note.empty()) text += "note = " + Quoted(r.note) + "\n";
  text += "version = " + Quoted(r.version) + "\n";
  return text;
}

}  // namespace foucault
