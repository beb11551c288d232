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

TestInput TestInputOf(const LogRecord& r) {
  return TestInput{r.diameter, r.focal_length, r.conic, r.zones, r.radii, r.readings, r.scale};
}

LogRecord RecordOfRun(const MirrorSetup& setup, const ZoneTable& zones, std::string time, std::string version) {
  LogRecord record;
  record.time = std::move(time);
  record.diameter = setup.D;
  record.focal_length = setup.F;
  record.conic = setup.b;
  record.zones = setup.Zones();
  for (int i = 1; i <= record.zones; ++i) {
    record.radii.push_back(zones(i, kExtRad));
    record.readings.push_back(zones(i, kDro1));
  }
  record.scale = setup.Y;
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
  text += "diameter = " + LogNumberText(r.diameter) + "\n";
  text += "focal_length = " + LogNumberText(r.focal_length) + "\n";
  text += "conic = " + LogNumberText(r.conic) + "\n";
  text += "zones = " + std::to_string(r.zones) + "\n";
  text += "radii = " + List(r.radii) + "\n";
  text += "readings = " + List(r.readings) + "\n";
  text += "scale = " + LogNumberText(r.scale) + "\n";
  if (!r.note.empty()) text += "note = " + Quoted(r.note) + "\n";
  text += "version = " + Quoted(r.version) + "\n";
  return text;
}

}  // namespace foucault
