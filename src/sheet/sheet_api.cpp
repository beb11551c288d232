/*
 * Answers a page's requests about a mirror test, with JSON text in and JSON text out. A typed
 * sheet goes through SheetOf and then RecordOfSheet, which makes its whole passes into a log
 * record the log's reader has accepted; figures, averages, log entries and pictures all start from
 * that record. A refusal comes back as an object with an error member, but Figures reports a
 * record it could not make as a problem beside the zone statistics. No state is kept between
 * calls: a log comes in as text and its bytes go back to the caller, and Picture also fills the
 * caller's pixel buffer.
 */
#include "sheet/sheet_api.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "log/reader.hpp"
#include "log/record.hpp"
#include "numbers/number_text.hpp"
#include "numbers/real.hpp"
#include "optics/knife_views.hpp"
#include "optics/star_test.hpp"
#include "reduction/mirror.hpp"
#include "reduction/taking.hpp"
#include "report/history.hpp"
#include "report_output/json_output.hpp"
#include "report_output/report_model.hpp"
#include "report_output/simulated_test.hpp"

namespace foucault::sheet {

namespace {

using Json = nlohmann::ordered_json;

// The replace handler puts a substitute character where text is not valid UTF-8; the default
// handler would throw instead of giving an answer.
std::string Answer(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }
std::string Refusal(const std::string& why) { return Answer(Json{{"error", why}}); }

// A number as typed ("0.9", "", "-1e-3"), or a JSON number: nullopt when
// nothing is typed; a text that is not a number is a refusal.
struct Typed {
  // Empty both when nothing is typed and when the text is bad, so bad has to be asked first.
  std::optional<float> value;
  bool bad = false;
};
Typed NumberOf(const Json& field) {
  if (field.is_null()) return {};
  if (field.is_number()) return {Store(field.get<double>()), false};
  if (!field.is_string()) return {std::nullopt, true};
  const std::string text = field.get<std::string>();
  // A field of blanks and tabs counts as not typed, so a cleared cell is no error.
  if (text.find_first_not_of(" \t") == std::string::npos) return {};
  const std::optional<float> value = ParseNumberLine(text);
  return {value, !value};
}

// The mirror and the passes of a request, as typed.
struct Sheet {
  TestTaking taking;  // its passes left empty
  // passes[p][z] is the reading of zone z in pass p, empty while it is not typed. SheetOf gives
  // each pass one entry per radius and turned one flag per pass, and the other functions index
  // both without checking.
  std::vector<std::vector<std::optional<float>>> passes;
  std::vector<bool> turned;
  std::string mirror, time, note, version;
};

// For a value that must be there: key is its name in the request, what is its name in the refusal.
// A missing member reads as null and is refused as not typed yet.
Result<float> Required(const Json& request, const char* key, const char* what) {
  const Typed typed = NumberOf(request.value(key, Json()));
  if (typed.bad) return BadRequest(std::string(what) + " is not a number");
  if (!typed.value) return BadRequest(std::string(what) + " is not typed yet");
  return *typed.value;
}

Result<Sheet> SheetOf(std::string_view text) {
  // The false makes a syntax error come back as a discarded value instead of an exception.
  const Json request = Json::parse(text, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return BadRequest("the request is not a JSON object");
  Sheet s;
  TestTaking& t = s.taking;
  const std::string unit = request.value("unit", "mm");
  if (unit != "mm" && unit != "in") return BadRequest("the unit is mm or in");
  t.unit = unit == "in" ? LengthUnit::kInch : LengthUnit::kMillimetre;
  const std::string source = request.value("source", "moving");
  if (source != "moving" && source != "fixed") return BadRequest("the source is moving or fixed");
  t.source = source == "fixed" ? TesterSource::kFixed : TesterSource::kMoving;
  // The pointers lead into s.taking, so one loop checks and stores all three numbers; the first
  // one refused ends the request.
  for (const auto& [key, what, out] :
       {std::tuple{"diameter", "the diameter", &t.D}, std::tuple{"focal_length", "the focal length", &t.F},
        std::tuple{"conic", "the conic", &t.b}}) {
    const Result<float> v = Required(request, key, what);
    if (!v.ok()) return v.error();
    *out = *v;
  }
  // The hole and the scale may be left blank and then stand as 0 and 1; only a text that is no
  // number is refused.
  const Typed hole = NumberOf(request.value("hole", Json()));
  if (hole.bad) return BadRequest("the hole is not a number");
  t.hole = hole.value.value_or(0);
  const Typed scale = NumberOf(request.value("scale", Json()));
  if (scale.bad) return BadRequest("the scale is not a number");
  t.Y = scale.value.value_or(1);
  const Json radii = request.value("radii", Json::array());
  if (!radii.is_array() || radii.empty()) return BadRequest("the zones' radii are not typed yet");
  // Unlike a reading, a radius may not be blank, because the number of radii sets the length of
  // each pass below.
  for (std::size_t i = 0; i < radii.size(); ++i) {
    const Typed r = NumberOf(radii[i]);
    if (r.bad || !r.value) return BadRequest("the radius of zone " + std::to_string(i + 1) + " is not a number");
    t.radii.push_back(*r.value);
  }
  const Json passes = request.value("passes", Json::array());
  const Json turned = request.value("turned", Json::array());
  for (std::size_t p = 0; p < passes.size(); ++p) {
    if (!passes[p].is_array()) return BadRequest("pass " + std::to_string(p + 1) + " is not a list");
    std::vector<std::optional<float>> pass;
    for (std::size_t z = 0; z < t.radii.size(); ++z) {
      // A short pass is filled up with blanks and readings beyond the last zone are dropped: with
      // 5 zones, a pass of 3 readings gets two empty ones.
      const Typed reading = NumberOf(z < passes[p].size() ? passes[p][z] : Json());
      if (reading.bad)
        return BadRequest("the reading of zone " + std::to_string(z + 1) + " in pass " + std::to_string(p + 1) +
                          " is not a number");
      pass.push_back(reading.value);
    }
    s.passes.push_back(std::move(pass));
    // A missing flag, or one that is not a boolean, means the pass is not turned, so the list of
    // flags may be shorter than the passes.
    s.turned.push_back(p < turned.size() && turned[p].is_boolean() && turned[p].get<bool>());
  }
  s.mirror = request.value("mirror", "");
  s.time = request.value("time", "");
  s.note = request.value("note", "");
  s.version = request.value("version", "");
  return s;
}

bool Whole(const std::vector<std::optional<float>>& pass) {
  for (const auto& reading : pass)
    if (!reading) return false;
  // An empty pass has no blank in it, but it is not whole either.
  return !pass.empty();
}

// The taking with the sheet's whole passes, each where it belongs.
TestTaking WithWholePasses(const Sheet& s) {
  // Works on a copy, so the sheet keeps its passes as typed. A pass with a blank is left out,
  // which lets a half-typed sheet be reckoned from the passes that are complete.
  TestTaking t = s.taking;
  for (std::size_t p = 0; p < s.passes.size(); ++p) {
    if (!Whole(s.passes[p])) continue;
    std::vector<float> pass;
    for (const auto& reading : s.passes[p]) pass.push_back(*reading);
    (s.turned[p] ? t.turned : t.passes).push_back(std::move(pass));
  }
  // Only turned passes: the first of them stands as the pass the test needs.
  if (t.passes.empty() && !t.turned.empty()) {
    // With only turned passes A and B, A moves to passes and B stays in turned; the erase keeps A
    // from being counted twice.
    t.passes.push_back(t.turned.front());
    t.turned.erase(t.turned.begin());
  }
  return t;
}

// The record of the sheet's test, checked by the log's reader.
Result<LogRecord> RecordOfSheet(const Sheet& s) {
  const TestTaking t = WithWholePasses(s);
  // After WithWholePasses this list is empty only when no pass is whole, turned or not.
  if (t.passes.empty()) return BadRequest("no pass is typed whole yet");
  // A sheet without a time takes the present one, so the same sheet sent twice can give two
  // different records.
  Result<LogRecord> record = RecordOf(t, s.time.empty() ? UtcTimeNow() : s.time, s.version);
  if (!record.ok()) return record.error();
  record->note = s.note;
  if (!s.mirror.empty()) {
    record->mirror = s.mirror;
    record->names_mirror = true;
  }
  // The reader is the judge of every value, as for a record of a file.
  const Result<std::string> text = ComposeRecord(*record);
  // Values the log could not hold are refused here or by the reading just below, before any figure
  // is made from them.
  if (!text.ok()) return BadRequest(text.message());
  const LogReading back = ReadLog(*text, "the sheet");
  if (!back.ok()) return BadRequest(back.message());
  // Hands back the record as read, not the one composed, so later steps work with what the log's
  // text says. One record was composed, so the first is the one wanted.
  return back->front();
}

// Mean and sample standard deviation.
struct Spread {
  double mean = 0, sd = 0;
  int count = 0;
};
// The deviation divides by count - 1 and stays 0 for fewer than two values, so callers look at
// count before they show it. For 1, 2 and 3 the mean is 2 and sd is sqrt(2 / 2) = 1.
Spread SpreadOf(const std::vector<double>& values) {
  Spread s;
  s.count = static_cast<int>(values.size());
  if (values.empty()) return s;
  for (const double v : values) s.mean += v;
  s.mean /= s.count;
  if (s.count > 1) {
    double square = 0;
    for (const double v : values) square += (v - s.mean) * (v - s.mean);
    s.sd = std::sqrt(square / (s.count - 1));
  }
  return s;
}

// JSON has no NaN or infinity, so such a figure goes out as null.
Json NumberOrNull(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// The report's JSON of one test, as foucault-report writes it.
Json TestJson(const ReportedTest& reported) {
  // Puts the test alone into a report, writes it and parses it back. The members then come from
  // JsonReport alone, with no second list of them to keep in step here.
  Report report;
  report.log_name = "the sheet";
  report.tests.push_back(reported);
  const Json all = Json::parse(JsonReport(report));
  return all["tests"][0];
}

}  // namespace

// Works in two stages. The zone statistics use every typed reading, also those of passes not yet
// whole; the test's figures need a record and so at least one whole pass. A sheet still being
// typed thus gets zones and outliers, with a problem in place of test and profile.
std::string Figures(std::string_view request) {
  const Result<Sheet> sheet = SheetOf(request);
  if (!sheet.ok()) return Refusal(sheet.message());
  const Sheet& s = *sheet;
  const std::size_t zones = s.taking.radii.size();
  Json answer = Json::object();
  Json zone_list = Json::array();
  Json outliers = Json::array();
  for (std::size_t z = 0; z < zones; ++z) {
    std::vector<double> values;
    for (const auto& pass : s.passes)
      if (pass[z]) values.push_back(*pass[z]);
    const Spread spread = SpreadOf(values);
    // A mean needs one reading and a deviation two. Below that they are null, since a deviation of
    // 0 would read as perfect agreement.
    zone_list.push_back({{"mean", spread.count ? NumberOrNull(spread.mean) : Json(nullptr)},
                         {"sd", spread.count > 1 ? NumberOrNull(spread.sd) : Json(nullptr)},
                         {"count", spread.count}});
    // A reading far from the zone's other passes: three standard deviations
    // of theirs from their mean, when there are three or more of them.
    for (std::size_t p = 0; p < s.passes.size(); ++p) {
      if (!s.passes[p][z]) continue;
      // The reading is kept out of its own yardstick, because in a small set a stray value widens
      // the deviation and hides itself. Of 10, 10.1, 9.9 and 12, the last is 2 from the others'
      // mean of 10, with three deviations being 0.3; measured against all four it would be 1.5
      // from the mean, with three deviations being about 3.
      std::vector<double> others;
      for (std::size_t q = 0; q < s.passes.size(); ++q)
        if (q != p && s.passes[q][z]) others.push_back(*s.passes[q][z]);
      if (others.size() < 3) continue;
      const Spread rest = SpreadOf(others);
      // When the others all agree rest.sd is 0, and then the smallest difference marks the
      // reading. Pass and zone are numbered from 1 in the answer.
      if (std::fabs(*s.passes[p][z] - rest.mean) > 3 * rest.sd) outliers.push_back({{"pass", p + 1}, {"zone", z + 1}});
    }
  }
  answer["zones"] = std::move(zone_list);
  answer["outliers"] = std::move(outliers);
  const Result<LogRecord> record = RecordOfSheet(s);
  if (!record.ok()) {
    answer["problem"] = record.message();
    return Answer(answer);
  }
  const ReportedTest reported = ReportTest(1, *record, PassSpread::kLeftOut);
  answer["test"] = TestJson(reported);
  Json profile = Json::array();
  // Without these figures the profile stays an empty list, so the member is there whenever test
  // is.
  if (reported.figures.after_focus)
    for (const SurfacePoint& p : reported.figures.after_focus->surface)
      profile.push_back({{"radius_mm", p.radius_mm}, {"waves", NumberOrNull(p.waves)}, {"nm", NumberOrNull(p.nm)}});
  answer["profile"] = std::move(profile);
  return Answer(answer);
}

std::string Uncertainty(std::string_view request) {
  const Result<Sheet> sheet = SheetOf(request);
  if (!sheet.ok()) return Refusal(sheet.message());
  const TestTaking taking = WithWholePasses(*sheet);
  // Counted after the passes with blanks are left out, so one whole pass beside a half-typed one
  // is refused.
  if (taking.PassCount() < 2) return Refusal("the uncertainty needs two whole passes or more");
  // The average is drawn from sets, not from this record. It supplies the hole and the report's
  // last test, and making it has the log's reader judge the values first.
  const Result<LogRecord> record = RecordOfSheet(*sheet);
  if (!record.ok()) return Refusal(record.message());
  // Each pass as a test of its own, reduced as the screens reduce one.
  const Result<std::vector<TestInput>> sets = PassTests(taking);
  if (!sets.ok()) return Refusal(sets.message());
  // The number of draws and the seed are constants, so the draws do not start differently from one
  // call to the next.
  Result<AverageFigures> average = Average(*sets, kAverageDraws, kAverageSeed, HoleOf(*record));
  if (!average.ok()) return Refusal(average.message());
  Report report;
  report.log_name = "the sheet";
  ReportedAverage reported;
  // In the report the passes stand as tests numbered from 1.
  for (int i = 1; i <= static_cast<int>(sets->size()); ++i) reported.numbers.push_back(i);
  reported.last = *record;
  reported.figures = std::move(*average);
  report.average = std::move(reported);
  // The same way through JsonReport as in TestJson, with only the average member kept.
  const Json all = Json::parse(JsonReport(report));
  return Answer(Json{{"average", all["average"]}});
}

std::string Record(std::string_view request) {
  const Result<Sheet> sheet = SheetOf(request);
  if (!sheet.ok()) return Refusal(sheet.message());
  const Result<LogRecord> record = RecordOfSheet(*sheet);
  if (!record.ok()) return Refusal(record.message());
  // RecordOfSheet has already composed this test and read it back, and value() relies on that.
  return Answer(Json{{"text", ComposeRecord(*record).value()}});
}

std::string Append(std::string_view log_text, std::string_view request) {
  const Result<Sheet> sheet = SheetOf(request);
  if (!sheet.ok()) return Refusal(sheet.message());
  const Result<LogRecord> record = RecordOfSheet(*sheet);
  if (!record.ok()) return Refusal(record.message());
  // No file is touched: the log comes in as text, and storing the returned bytes is left to the
  // caller.
  const Result<Appending> appending = AppendToLog(log_text, *record, "the log");
  if (!appending.ok()) return Refusal(appending.message());
  return Answer(Json{{"bytes", appending->bytes}, {"number", appending->number}});
}

std::string AppendWork(std::string_view log_text, std::string_view request) {
  const Json work = Json::parse(request, nullptr, false);
  if (work.is_discarded() || !work.is_object()) return Refusal("the request is not a JSON object");
  WorkEntry entry;
  entry.time = work.value("time", UtcTimeNow());
  const Typed minutes = NumberOf(work.value("minutes", Json()));
  // The negated comparison refuses NaN as well, which a plain test for less than 0 would let
  // through. 0 minutes is accepted.
  if (minutes.bad || !minutes.value || !(*minutes.value >= 0)) return Refusal("the minutes are not a number from 0 up");
  entry.minutes = *minutes.value;
  entry.what = work.value("what", "");
  const Result<Appending> appending = AppendWorkToLog(log_text, entry, "the log");
  if (!appending.ok()) return Refusal(appending.message());
  return Answer(Json{{"bytes", appending->bytes}, {"number", appending->number}});
}

namespace {

// A record as the page holds a test: every number as its shortest text.
Json SheetOfRecord(const LogRecord& record) {
  // The way back from SheetOf: the member names and the words in, mm, fixed and moving must match
  // what SheetOf reads, so that a stored test can be sent again as a request. The version is not
  // among the members.
  const TestTaking t = TakingOf(record);
  const auto text = [](float x) { return ShortestText(x); };
  Json radii = Json::array();
  for (const float r : t.radii) radii.push_back(text(r));
  Json passes = Json::array();
  Json turned = Json::array();
  // Unturned passes come first and turned ones after them, each with its flag, so the two lists
  // stay in step. The loop goes over pointers because the flag is found by comparing the address
  // with that of t.turned.
  for (const auto* set : {&t.passes, &t.turned}) {
    for (const std::vector<float>& pass : *set) {
      Json p = Json::array();
      for (const float r : pass) p.push_back(text(r));
      passes.push_back(std::move(p));
      turned.push_back(set == &t.turned);
    }
  }
  return Json{{"mirror", record.mirror},
              {"diameter", text(t.D)},
              {"focal_length", text(t.F)},
              {"conic", text(t.b)},
              {"unit", t.unit == LengthUnit::kInch ? "in" : "mm"},
              {"source", t.source == TesterSource::kFixed ? "fixed" : "moving"},
              {"hole", text(t.hole)},
              {"radii", std::move(radii)},
              {"scale", text(t.Y)},
              {"passes", std::move(passes)},
              {"turned", std::move(turned)},
              {"time", record.time},
              {"note", record.note}};
}

}  // namespace

std::string ReadLogSummary(std::string_view log_text, std::string_view log_name) {
  const LogReading reading = ReadLog(log_text, log_name);
  if (!reading.ok()) return Refusal(reading.message());
  Json tests = Json::array();
  int number = 0;
  // Tests are numbered from 1 in the order of the log, and each is reduced by itself with the
  // spread of its passes left out, as in Figures.
  for (const LogRecord& record : *reading) {
    ++number;
    const ReportedTest reported = ReportTest(number, record, PassSpread::kLeftOut);
    const HistoryRow row = HistoryOf(reported.figures);
    Json work = Json::array();
    for (const WorkEntry& w : record.work_before)
      work.push_back({{"time", w.time}, {"minutes", w.minutes}, {"what", w.what}});
    // A figure the test does not have is sent as null, so every test carries the same members. The
    // sheet member holds the test in the form SheetOf reads.
    tests.push_back({{"index", number},
                     {"time", record.time},
                     {"error_fraction", row.error_fraction ? Json(*row.error_fraction) : Json(nullptr)},
                     {"wavefront_rms_waves", row.wavefront_rms_waves ? Json(*row.wavefront_rms_waves) : Json(nullptr)},
                     {"strehl", row.strehl ? Json(*row.strehl) : Json(nullptr)},
                     {"percent_correction", row.percent_correction ? Json(*row.percent_correction) : Json(nullptr)},
                     {"note", record.note},
                     {"work_before", std::move(work)},
                     {"sheet", SheetOfRecord(record)}});
  }
  return Answer(Json{{"name", log_name}, {"tests", std::move(tests)}});
}

std::string SuggestedRadii(std::string_view request) {
  const Json r = Json::parse(request, nullptr, false);
  if (r.is_discarded() || !r.is_object()) return Refusal("the request is not a JSON object");
  const Typed d = NumberOf(r.value("diameter", Json()));
  const Typed f = NumberOf(r.value("focal_length", Json()));
  const Typed n = NumberOf(r.value("zones", Json()));
  // Any unit other than in counts as millimetres here; SheetOf is stricter and refuses it.
  const bool inches = r.value("unit", "mm") == "in";
  if (d.bad || f.bad || n.bad || !d.value || !f.value)
    return Refusal("the diameter and focal length are not typed yet");
  // The limits and the radii are reckoned in millimetres, and in_unit turns only the results back
  // into the sheet's unit.
  const float D = Millimetres(*d.value, inches ? LengthUnit::kInch : LengthUnit::kMillimetre);
  const float F = Millimetres(*f.value, inches ? LengthUnit::kInch : LengthUnit::kMillimetre);
  if (!DiameterAccepted(D)) return Refusal("the diameter must be 50 to 1000 mm");
  if (!FocalLengthAccepted(D, F)) return Refusal("the focal length must be the diameter to 100 times it");
  // A zone count left blank goes in as 0, along with the count suggested for this diameter and
  // focal length.
  const std::optional<float> zones = ZoneCountFromEntry(n.value.value_or(0), SuggestedZones(D, F));
  if (!zones) return Refusal("a test has 2 to 10 zones");
  const int count = RoundToInt(*zones, 2, 10);
  // In the sheet's unit: whole millimetres, or hundredths of an inch.
  const auto in_unit = [inches](double mm) {
    // Adding a half before Floor rounds to nearest: 88.9 mm gives 89. In inches 88.9 / 25.4 * 100
    // is 350, which gives 3.5.
    if (!inches) return ShortestText(Store(Floor(Wide(mm) + 0.5L)));
    return ShortestText(Store(Floor(Wide(mm) / 25.4L * 100 + 0.5L) / 100));
  };
  Json suggested = Json::array();
  Json equal_area = Json::array();
  for (int i = 1; i <= count; ++i) {
    suggested.push_back(in_unit(static_cast<double>(SuggestedRadius(D, *zones, i))));
    // The area inside a radius grows with its square, so these radii cut the disc into rings of
    // equal area. A diameter of 200 mm with 4 zones gives 50, 71, 87 and 100 after rounding.
    equal_area.push_back(in_unit(D / 2.0 * std::sqrt(static_cast<double>(i) / count)));
  }
  return Answer(Json{{"zones", count}, {"suggested", std::move(suggested)}, {"equal_area", std::move(equal_area)}});
}

namespace {

// A picture's values (0..1, or no glass) as grey pixels, the rest clear.
void AppendPixels(const std::vector<double>& values, std::vector<std::uint8_t>& rgba) {
  for (const double v : values) {
    // The marker has to be caught before the clamp, which would make a grey of it. Its four zero
    // bytes keep the pixel's place in the row.
    if (v == optics::kNoGlass) {
      rgba.insert(rgba.end(), {0, 0, 0, 0});
      continue;
    }
    // The half makes the floor round to nearest: 0.5 gives 127.5 + 0.5 = 128.
    const auto grey = GuardedWhole<std::uint8_t>(std::floor(std::clamp(v, 0.0, 1.0) * 255 + 0.5), 0, 255);
    rgba.insert(rgba.end(), {grey, grey, grey, 255});
  }
}

// Describes one picture in the shared pixel buffer. A pixel takes four bytes and the pictures
// follow one another without a gap, so the sizes tell where the next one begins.
Json ImageJson(int width, int height, const std::string& label) {
  return {{"width", width}, {"height", height}, {"label", label}};
}

}  // namespace

// Takes the sheet through record, reduction and simulated mirror, then parts by view: star gives
// three pictures, while foucault and ronchi share one tester setup and give one.
std::string Picture(std::string_view request, std::vector<std::uint8_t>& rgba) {
  // Cleared before the first check, and filled only after the last, so a refusal leaves no pixels
  // from an earlier call.
  rgba.clear();
  const Result<Sheet> sheet = SheetOf(request);
  if (!sheet.ok()) return Refusal(sheet.message());
  const Result<LogRecord> record = RecordOfSheet(*sheet);
  if (!record.ok()) return Refusal(record.message());
  const Result<ReducedTest> reduced = ReduceTest(record->test, HoleOf(*record));
  if (!reduced.ok()) return Refusal(reduced.message());
  const optics::SimulatedMirror mirror = MirrorOfTest(*reduced);
  // The problem functions return an empty text when there is nothing to refuse, here and in the
  // two checks further down.
  if (const std::string problem = optics::MirrorProblem(mirror); !problem.empty()) return Refusal(problem);

  // SheetOf keeps only the test, so the members for the view are read from the request again. This
  // parse needs no check, as SheetOf has accepted the same text as an object.
  const Json asked = Json::parse(request, nullptr, false);
  // A blank or missing member gives the default, and a text that is no number is an error. The key
  // also serves as the name in the message.
  const auto number = [&](const char* key, double otherwise) -> Result<double> {
    const Typed typed = NumberOf(asked.value(key, Json()));
    if (typed.bad) return BadRequest(std::string("the ") + key + " is not a number");
    return typed.value ? static_cast<double>(*typed.value) : otherwise;
  };
  const std::string view = asked.value("view", "foucault");

  if (view == "star") {
    const Result<double> defocus = number("defocus", 8);
    if (!defocus.ok()) return Refusal(defocus.message());
    optics::StarTestSetup setup;
    setup.defocus_waves = *defocus;
    if (const std::string problem = optics::StarTestProblem(mirror, setup); !problem.empty()) return Refusal(problem);
    const optics::StarTest star = optics::SimulateStarTest(mirror, setup);
    Json images = Json::array();
    for (const auto& [image, label] : {std::pair{&star.inside, "inside focus"}, std::pair{&star.focus, "in focus"},
                                       std::pair{&star.outside, "outside focus"}}) {
      // Pixels and descriptions are added in the same turn of the loop, which keeps both in the
      // order inside, in focus, outside.
      AppendPixels(image->grey, rgba);
      images.push_back(ImageJson(image->width, image->height, label));
    }
    return Answer(Json{{"images", images}, {"strehl", NumberOrNull(star.strehl)}});
  }
  if (view != "foucault" && view != "ronchi") return Refusal("the view is foucault, ronchi or star");

  optics::TesterSetup setup;
  setup.source = SourceOfTest(*record);
  const Result<double> slit = number("slit", 0.02);
  const Result<double> size = number("size", 256);
  if (!slit.ok()) return Refusal(slit.message());
  if (!size.ok()) return Refusal(size.message());
  // Written so that NaN fails too, and placed before the size is made a whole number. The picture
  // is square, so one size serves both sides.
  if (!(*size >= 1 && *size <= optics::kMaxViewPixels)) return Refusal("the size is 1 to 8192 pixels");
  setup.slit_mm = *slit;
  setup.width = setup.height = GuardedWhole<int>(*size, 1, optics::kMaxViewPixels);
  KnifePlace place;
  std::string label;
  if (view == "ronchi") {
    const Result<double> lpi = number("lpi", 100);
    const Result<double> offset = number("offset", -5);
    if (!lpi.ok()) return Refusal(lpi.message());
    if (!offset.ok()) return Refusal(offset.message());
    setup.lines_per_inch = *lpi;
    place = PlaceOfGrating(*record, *reduced, *offset);
    // The sign is told by the word and the number shown without it: -5 reads as 5 mm inside, and 0
    // counts as outside.
    label = ShortestText(static_cast<float>(*lpi)) + " lines per inch, " +
            ShortestText(static_cast<float>(std::fabs(*offset))) + " mm " + (*offset < 0 ? "inside" : "outside") +
            " the centre of curvature";
  } else {
    double reading = 0;
    // A typed knife reading wins, and the zone is looked at only when the knife is left blank.
    const Typed knife = NumberOf(asked.value("knife", Json()));
    if (knife.bad) return Refusal("the knife is not a number");
    if (knife.value) {
      reading = *knife.value;
    } else {
      const Typed zone = NumberOf(asked.value("zone", Json()));
      const std::vector<double> own = OwnReadings(*record, *reduced);
      // Zones count from 1. With no readings of its own the test has no zone that passes, since
      // nothing is both at least 1 and at most 0.
      if (zone.bad || !zone.value || !(*zone.value >= 1 && *zone.value <= static_cast<float>(own.size())))
        return Refusal("the knife's reading or a zone of the test is needed");
      // Zone 1 is own[0]; the check above keeps the index inside the list.
      reading = own[GuardedWhole<std::size_t>(*zone.value, 1, own.size()) - 1];
    }
    place = PlaceOfReading(*record, *reduced, reading);
    label = "knife at " + ShortestText(static_cast<float>(reading)) + " " + UnitNameOfTest(*record);
  }
  // Both views have set place by now, and only with the knife and source positions filled in is
  // the setup complete enough for TesterProblem to judge.
  setup.knife_mm = place.knife_z_mm;
  setup.source_mm = place.source_z_mm;
  if (const std::string problem = optics::TesterProblem(mirror, setup); !problem.empty()) return Refusal(problem);
  const optics::MirrorImage image =
      view == "ronchi" ? optics::Ronchigram(mirror, setup) : optics::Foucaultgram(mirror, setup);
  AppendPixels(image.values, rgba);
  return Answer(Json{{"images", Json::array({ImageJson(image.width, image.height, label)})}});
}

}  // namespace foucault::sheet
