#include "report_output/json_output.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "reduction/taking.hpp"
#include "report/history.hpp"

namespace foucault {

namespace {

// Keys in the order they are written: the order is part of what a reader
// of the report sees.
using Json = nlohmann::ordered_json;

// The zones' keys, in the order of the results table's columns 1..14.
constexpr const char* kZoneKeys[] = {"ext_rad", "med_rad",  "z_width", "drt0",  "drt1", "dro1",  "obs_err",
                                     "corr",    "corr_err", "kn",      "slope", "dh",   "sum_dh"};

// A number, or null where it is absent or not finite. A single is written
// as the double it widens to, exactly: a reader that narrows it again gets
// the stored single back, bit for bit.
Json Number(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }
Json Number(std::optional<double> value) { return value ? Number(*value) : Json(nullptr); }
Json Number(std::optional<float> value) { return value ? Number(static_cast<double>(*value)) : Json(nullptr); }
Json Single(float value) { return Number(static_cast<double>(value)); }

// A record's note; null where it has none, and for the mean of an average.
Json Note(const LogRecord* record) { return record && !record->note.empty() ? Json(record->note) : Json(nullptr); }

// How a test was taken: the mirror's name, the tester's source, the unit of
// its lengths, the hole and the passes, as its record has them.
void TakingKeys(Json& json, const LogRecord& record) {
  const TestTaking taking = TakingOf(record);
  json["mirror"] = record.mirror.empty() ? Json(nullptr) : Json(record.mirror);
  json["source"] = taking.source == TesterSource::kFixed ? "fixed" : "moving";
  json["unit"] = taking.unit == LengthUnit::kInch ? "in" : "mm";
  json["hole"] = Single(taking.hole);
  json["passes"] = taking.passes.size();
  json["turned_passes"] = taking.turned.size();
}

// A test's keys. `test` is absent for the mean of an average, which is no
// test of the log: its index and time are null.
Json TestKeys(const TestFigures& f, const ReportedTest* test) {
  Json json = Json::object();
  json["index"] = test ? Json(test->number) : Json(nullptr);
  json["time"] = test ? Json(test->record.time) : Json(nullptr);
  json["diameter"] = Single(f.setup.D);
  json["focal_length"] = Single(f.setup.F);
  json["conic"] = Single(f.setup.b);
  json["scale"] = Single(f.setup.Y);
  json["note"] = Note(test ? &test->record : nullptr);
  Json zones = Json::array();
  for (std::size_t i = 0; i < f.zones.size(); ++i) {
    Json zone = Json::object();
    for (int c = 1; c <= static_cast<int>(std::size(kZoneKeys)); ++c)
      zone[kZoneKeys[c - 1]] = Single(f.zones[i].Raw(c));
    zone["rta"] = f.millies_lacroix ? Number(f.millies_lacroix->rta.at(i)) : Json(nullptr);
    zone["tolerance"] = Json(nullptr);
    if (test && i < test->tolerance.size() && test->tolerance[i]) {
      const ZoneTolerance& band = *test->tolerance[i];
      zone["tolerance"] = {{"low", Number(band.low)},
                           {"high", Number(band.high)},
                           {"reading", Number(band.reading)},
                           {"outside", band.outside}};
    }
    zones.push_back(std::move(zone));
  }
  json["zones"] = std::move(zones);
  json["correction_constant"] = Single(f.setup.CorrectionConstant);
  json["error_fraction"] = Number(f.error_fraction);
  json["wavefront_fraction"] = Number(f.wavefront_fraction);
  json["surface_pv_waves"] = Number(f.surface_pv_waves);
  json["surface_pv_nm"] = Number(f.surface_pv_nm);
  const auto& focus = f.after_focus;
  json["wavefront_rms_waves"] = focus ? Number(focus->rms_waves) : Json(nullptr);
  json["wavefront_pv_waves"] = focus ? Number(focus->pv_waves) : Json(nullptr);
  json["strehl"] = focus ? Number(focus->strehl) : Json(nullptr);
  json["rta_max"] = f.millies_lacroix ? Number(f.millies_lacroix->largest) : Json(nullptr);
  json["best_fit_conic"] = f.conic ? Number(f.conic->b) : Json(nullptr);
  json["percent_correction"] = f.conic ? Number(f.conic->percent_correction) : Json(nullptr);
  json["strehl_marechal"] = focus ? Number(focus->strehl_marechal) : Json(nullptr);
  if (test) TakingKeys(json, test->record);
  return json;
}

Json Spread(const SpreadFigures& s) {
  Json json = Json::object();
  json["surface_pv_waves"] = Number(s.surface_pv_waves);
  json["wavefront_rms_waves"] = Number(s.wavefront_rms_waves);
  json["strehl"] = Number(s.strehl);
  json["rta_max"] = Number(s.rta_max);
  json["percent_correction"] = Number(s.percent_correction);
  return json;
}

// Each zone's mean, spread and count over the sets drawn from.
Json ZoneStatisticsKeys(const AverageFigures& f) {
  Json zones = Json::array();
  for (const ZoneStatistics& z : f.zones) {
    Json zone = Json::object();
    zone["mean"] = Number(z.mean);
    zone["sd"] = Number(z.sd);
    zone["count"] = z.count;
    zones.push_back(std::move(zone));
  }
  return zones;
}

Json DiametersKeys(const BothDiameters& d) {
  const auto one = [](const DiameterFigures& f) {
    Json json = Json::object();
    json["passes"] = f.passes;
    json["percent_correction"] = f.figures.conic ? Number(f.figures.conic->percent_correction) : Json(nullptr);
    json["surface_pv_waves"] = Number(f.figures.surface_pv_waves);
    return json;
  };
  Json json = Json::object();
  json["first"] = one(d.first);
  json["turned"] = one(d.turned);
  json["correction_difference"] = Number(d.correction_difference);
  json["profile_difference_pv_waves"] = Number(d.profile_difference_pv_waves);
  return json;
}

// Which tests an average is of: the first, the last, and all of them.
void AveragedRecords(Json& json, const ReportedAverage& a) {
  json["first"] = a.numbers.front();
  json["last"] = a.numbers.back();
  json["records"] = a.numbers;
}

void HistoryKeys(Json& json, const HistoryRow& row) {
  json["error_fraction"] = Number(row.error_fraction);
  json["wavefront_rms_waves"] = Number(row.wavefront_rms_waves);
  json["strehl"] = Number(row.strehl);
  json["rta_max"] = Number(row.rta_max);
  json["percent_correction"] = Number(row.percent_correction);
}

Json AverageKeys(const ReportedAverage& a) {
  Json json = Json::object();
  AveragedRecords(json, a);
  json["test"] = TestKeys(a.figures.test, nullptr);
  json["zones"] = ZoneStatisticsKeys(a.figures);
  json["p05"] = Spread(a.figures.p05);
  json["p95"] = Spread(a.figures.p95);
  return json;
}

// The text of a report: two blanks of indentation, UTF-8 as it is (a note
// in any script stays readable), a line end after the last brace.
std::string Text(const Json& json) { return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace

std::string JsonReport(const Report& report) {
  Json json = Json::object();
  Json tests = Json::array();
  for (const ReportedTest& t : report.tests) {
    Json test = TestKeys(t.figures, &t);
    test["uncertainty"] = Json(nullptr);
    if (t.uncertainty) {
      test["uncertainty"] = {{"zones", ZoneStatisticsKeys(*t.uncertainty)},
                             {"p05", Spread(t.uncertainty->p05)},
                             {"p95", Spread(t.uncertainty->p95)}};
    }
    test["diameters"] = t.diameters ? DiametersKeys(*t.diameters) : Json(nullptr);
    tests.push_back(std::move(test));
  }
  json["tests"] = std::move(tests);
  if (report.average) json["average"] = AverageKeys(*report.average);
  return Text(json);
}

std::string JsonHistory(const Report& report) {
  Json json = Json::object();
  Json tests = Json::array();
  for (const ReportedTest& t : report.tests) {
    Json row = Json::object();
    row["index"] = t.number;
    row["time"] = t.record.time;
    HistoryKeys(row, HistoryOf(t.figures));
    row["note"] = Note(&t.record);
    row["strehl_marechal"] = t.figures.after_focus ? Number(t.figures.after_focus->strehl_marechal) : Json(nullptr);
    TakingKeys(row, t.record);
    Json work = Json::array();
    for (const WorkEntry& w : t.record.work_before)
      work.push_back({{"time", w.time}, {"minutes", Single(w.minutes)}, {"what", w.what}});
    row["work_before"] = std::move(work);
    tests.push_back(std::move(row));
  }
  json["tests"] = std::move(tests);
  if (report.average) {
    const ReportedAverage& a = *report.average;
    Json average = Json::object();
    AveragedRecords(average, a);
    HistoryKeys(average, HistoryOf(a.figures.test));
    json["average"] = std::move(average);
  }
  return Text(json);
}

}  // namespace foucault
