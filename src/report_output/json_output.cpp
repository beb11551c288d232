#include "report_output/json_output.hpp"

#include "report/history.hpp"
#include "report_output/json_writer.hpp"

namespace foucault {

namespace {

// The zones' keys, in the order of the results table's columns 1..14.
constexpr const char* kZoneKeys[] = {"ext_rad", "med_rad",  "z_width", "drt0",  "drt1", "dro1",  "obs_err",
                                     "corr",    "corr_err", "kn",      "slope", "dh",   "sum_dh"};

// A record's note; null where it has none, and for the mean of an average.
void Note(JsonWriter& json, const LogRecord* record) {
  json.Key("note");
  if (record && !record->note.empty()) {
    json.String(record->note);
  } else {
    json.Null();
  }
}

// A test's keys, inside its object. `test` is absent for the mean of an
// average, which is no test of the log: its index and time are null.
void TestKeys(JsonWriter& json, const TestFigures& f, const ReportedTest* test) {
  json.Key("index");
  if (test) {
    json.Int(test->number);
  } else {
    json.Null();
  }
  json.Key("time");
  if (test) {
    json.String(test->record.time);
  } else {
    json.Null();
  }
  json.Key("diameter").Single(f.setup.D);
  json.Key("focal_length").Single(f.setup.F);
  json.Key("conic").Single(f.setup.b);
  json.Key("scale").Single(f.setup.Y);
  Note(json, test ? &test->record : nullptr);
  json.Key("zones").BeginArray();
  for (std::size_t i = 0; i < f.zones.size(); ++i) {
    json.BeginObject(true);
    for (int c = 1; c <= static_cast<int>(std::size(kZoneKeys)); ++c)
      json.Key(kZoneKeys[c - 1]).Single(f.zones[i].Raw(c));
    json.Key("rta");
    if (f.millies_lacroix) {
      json.Double(f.millies_lacroix->rta.at(i));
    } else {
      json.Null();
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("correction_constant").Single(f.setup.CorrectionConstant);
  json.Key("error_fraction").Single(f.error_fraction);
  json.Key("wavefront_fraction").Single(f.wavefront_fraction);
  json.Key("surface_pv_waves").Double(f.surface_pv_waves);
  json.Key("surface_pv_nm").Double(f.surface_pv_nm);
  const auto& focus = f.after_focus;
  json.Key("wavefront_rms_waves").Double(focus ? std::optional(focus->rms_waves) : std::nullopt);
  json.Key("wavefront_pv_waves").Double(focus ? std::optional(focus->pv_waves) : std::nullopt);
  json.Key("strehl").Double(focus ? std::optional(focus->strehl) : std::nullopt);
  json.Key("rta_max").Double(f.millies_lacroix ? std::optional(f.millies_lacroix->largest) : std::nullopt);
  json.Key("best_fit_conic").Double(f.conic ? std::optional(f.conic->b) : std::nullopt);
  json.Key("percent_correction").Double(f.conic ? f.conic->percent_correction : std::nullopt);
}

void Spread(JsonWriter& json, const SpreadFigures& s) {
  json.BeginObject(true);
  json.Key("surface_pv_waves").Double(s.surface_pv_waves);
  json.Key("wavefront_rms_waves").Double(s.wavefront_rms_waves);
  json.Key("strehl").Double(s.strehl);
  json.Key("rta_max").Double(s.rta_max);
  json.Key("percent_correction").Double(s.percent_correction);
  json.EndObject();
}

// Which tests an average is of: the first, the last, and all of them.
void AveragedRecords(JsonWriter& json, const ReportedAverage& a) {
  json.Key("first").Int(a.numbers.front());
  json.Key("last").Int(a.numbers.back());
  json.Key("records").BeginArray(true);
  for (const int n : a.numbers) json.Int(n);
  json.EndArray();
}

void HistoryKeys(JsonWriter& json, const HistoryRow& row) {
  json.Key("error_fraction").Single(row.error_fraction);
  json.Key("wavefront_rms_waves").Double(row.wavefront_rms_waves);
  json.Key("strehl").Double(row.strehl);
  json.Key("rta_max").Double(row.rta_max);
  json.Key("percent_correction").Double(row.percent_correction);
}

void AverageKeys(JsonWriter& json, const ReportedAverage& a) {
  json.Key("average").BeginObject();
  AveragedRecords(json, a);
  json.Key("test").BeginObject();
  TestKeys(json, a.figures.test, nullptr);
  json.EndObject();
  json.Key("zones").BeginArray();
  for (const ZoneStatistics& z : a.figures.zones) {
    json.BeginObject(true);
    json.Key("mean").Double(z.mean);
    json.Key("sd").Double(z.sd);
    json.Key("count").Int(z.count);
    json.EndObject();
  }
  json.EndArray();
  json.Key("p05");
  Spread(json, a.figures.p05);
  json.Key("p95");
  Spread(json, a.figures.p95);
  json.EndObject();
}

}  // namespace

std::string JsonReport(const Report& report) {
  JsonWriter json;
  json.BeginObject();
  json.Key("tests").BeginArray();
  for (const ReportedTest& t : report.tests) {
    json.BeginObject();
    TestKeys(json, t.figures, &t);
    json.EndObject();
  }
  json.EndArray();
  if (report.average) AverageKeys(json, *report.average);
  json.EndObject();
  return json.Text();
}

std::string JsonHistory(const Report& report) {
  JsonWriter json;
  json.BeginObject();
  json.Key("tests").BeginArray();
  for (const ReportedTest& t : report.tests) {
    json.BeginObject(true);
    json.Key("index").Int(t.number);
    json.Key("time").String(t.record.time);
    HistoryKeys(json, HistoryOf(t.figures));
    Note(json, &t.record);
    json.EndObject();
  }
  json.EndArray();
  if (report.average) {
    const ReportedAverage& a = *report.average;
    json.Key("average").BeginObject(true);
    AveragedRecords(json, a);
    HistoryKeys(json, HistoryOf(a.figures.test));
    json.EndObject();
  }
  json.EndObject();
  return json.Text();
}

}  // namespace foucault
