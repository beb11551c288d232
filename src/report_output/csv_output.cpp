/*
 * Turns a report into CSV text, by test or by zone. CsvHistory and CsvZones each write a fixed
 * header and then hand the tests, and last the average if there is one, to a row builder. The
 * builders write an empty field for what is absent, so that every row keeps the header's width.
 * Free text from the log goes through CsvText, which ends in CsvField for the quoting.
 */
#include "report_output/csv_output.hpp"

#include <string_view>

#include "reduction/taking.hpp"
#include "report/history.hpp"
#include "report_output/figure_text.hpp"
#include "report_output/selection.hpp"

namespace foucault {

namespace {

std::string Field(const std::optional<double>& v) { return v ? DoubleText(*v) : ""; }
// Kept apart from the double form: 0.1 stored as a single is written "0.1", but widened to a
// double first it would come out as "0.10000000149011612".
std::string Field(const std::optional<float>& v) { return v ? SingleText(*v) : ""; }

// A test's own columns after the note: how it was taken (empty for the
// mean of an average, which is no test of the log).
std::string TakingFields(const TestFigures& f, const LogRecord* record) {
  // Starts with a comma because the caller appends it straight after the note. This figure comes
  // from the test's figures, not its record, so the mean of an average has it too.
  std::string fields = "," + (f.after_focus ? DoubleText(f.after_focus->strehl_marechal) : "");
  // Six empty fields, for mirror, source, unit, hole, passes and turned_passes.
  if (!record) return fields + ",,,,,,";
  const TestTaking taking = TakingOf(*record);
  return fields + "," + CsvText(record->mirror) + "," + (taking.source == TesterSource::kFixed ? "fixed" : "moving") +
         "," + (taking.unit == LengthUnit::kInch ? "in" : "mm") + "," + SingleText(taking.hole) + "," +
         std::to_string(taking.passes.size()) + "," + std::to_string(taking.turned.size());
}

// The order of the fields here and in TakingFields must match the header in CsvHistory. A null
// record marks the mean of an average and leaves the note empty.
std::string HistoryRowText(const std::string& index, const std::string& time, const TestFigures& f,
                           const LogRecord* record) {
  const HistoryRow row = HistoryOf(f);
  return CsvField(index) + "," + CsvField(time) + "," + Field(row.error_fraction) + "," +
         Field(row.wavefront_rms_waves) + "," + Field(row.strehl) + "," + Field(row.rta_max) + "," +
         Field(row.percent_correction) + "," + CsvText(record ? record->note : "") + TakingFields(f, record) + "\n";
}

std::string ZoneRows(const std::string& index, const TestFigures& f, const ReportedTest* test) {
  std::string rows;
  for (std::size_t i = 0; i < f.zones.size(); ++i) {
    rows += CsvField(index) + "," + std::to_string(i + 1);
    // Columns 1 to 13 are the header's ext_rad to sum_dh, in that order; zones are numbered from
    // 1.
    for (int c = 1; c <= 13; ++c) {
      rows += ',';
      rows += SingleText(f.zones[i].Raw(c));
    }
    rows += ',';
    if (f.millies_lacroix) rows += Field(f.millies_lacroix->rta.at(i));
    // The band of readings for an RTA within 1, and the passes' spread.
    if (test && i < test->tolerance.size() && test->tolerance[i]) {
      const ZoneTolerance& band = *test->tolerance[i];
      rows += "," + DoubleText(band.low) + "," + DoubleText(band.high) + "," + DoubleText(band.reading) + "," +
              (band.outside ? "1" : "0");
    } else {
      // Four empty fields, for tolerance_low, tolerance_high, reading and outside.
      rows += ",,,,";
    }
    if (test && test->uncertainty && i < test->uncertainty->zones.size()) {
      const ZoneStatistics& z = test->uncertainty->zones[i];
      rows += "," + DoubleText(z.mean) + "," + DoubleText(z.sd) + "," + std::to_string(z.count);
    } else {
      // Three empty fields, for pass_mean, pass_sd and pass_count.
      rows += ",,,";
    }
    rows += '\n';
  }
  return rows;
}

}  // namespace

std::string CsvText(const std::string& text) {
  std::string safe = text;
  for (char& c : safe) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would count as below 0x20
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7f) c = ' ';
  }
  // A spreadsheet runs a cell that begins so as a formula.
  if (!safe.empty() && std::string_view("=+-@\t\r").find(safe.front()) != std::string_view::npos) safe.insert(0, "'");
  // Quoting comes last, so that the added ' lands inside the quotes: =1,2 becomes "'=1,2".
  return CsvField(safe);
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  // Text such as a"b, comes out as "a""b,".
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvHistory(const Report& report) {
  std::string csv =
      "index,time,error_fraction,wavefront_rms_waves,strehl,rta_max,percent_correction,note,strehl_marechal,mirror,"
      "source,unit,hole,passes,turned_passes\n";
  for (const ReportedTest& t : report.tests)
    csv += HistoryRowText(std::to_string(t.number), t.record.time, t.figures, &t.record);
  // The average has no record of its own, hence the empty time and the null pointer.
  if (report.average)
    csv += HistoryRowText(RangesText(report.average->numbers), "", report.average->figures.test, nullptr);
  return csv;
}

std::string CsvZones(const Report& report) {
  std::string csv =
      "index,zone,ext_rad,med_rad,z_width,drt0,drt1,dro1,obs_err,corr,corr_err,kn,slope,dh,sum_dh,rta,tolerance_low,"
      "tolerance_high,reading,outside,pass_mean,pass_sd,pass_count\n";
  for (const ReportedTest& t : report.tests) csv += ZoneRows(std::to_string(t.number), t.figures, &t);
  if (report.average) csv += ZoneRows(RangesText(report.average->numbers), report.average->figures.test, nullptr);
  return csv;
}

}  // namespace foucault
