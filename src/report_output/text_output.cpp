/*
 * Lays out a report as plain text in two forms: TextReport gives each test a block of its own,
 * TextHistory gives each one a row. Both build one string from small helpers that pad cells, label
 * values and print a dash for a figure that is missing. A section that does not apply returns an
 * empty string, so the callers join sections without asking first. The average goes last and uses
 * the same mirror line, table and figures as a single test. Nothing is kept between calls.
 */
#include "report_output/text_output.hpp"

#include <array>

#include "numbers/number_text.hpp"
#include "reduction/mirror.hpp"
#include "reduction/taking.hpp"
#include "reduction/zone_table.hpp"
#include "report/history.hpp"
#include "report_output/figure_text.hpp"
#include "report_output/selection.hpp"

namespace foucault {

namespace {

// Two bytes but one character in UTF-8, which is why Left and Right pad by Width and not by
// size().
constexpr const char* kLambda = "\u03bb";

// The characters of a UTF-8 text, for alignment.
std::size_t Width(const std::string& text) {
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so a lambda followed by
  // "/8" is 4 bytes and has a width of 3.
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return n;
}

std::string Left(const std::string& text, std::size_t width) {
  const std::size_t w = Width(text);
  // Text that fills the width is returned whole, never cut; the test also keeps the unsigned width
  // - w from wrapping round.
  return w >= width ? text : text + std::string(width - w, ' ');
}

std::string Right(const std::string& text, std::size_t width) {
  const std::size_t w = Width(text);
  return w >= width ? text : std::string(width - w, ' ') + text;
}

// Values start after 24 characters, 2 of indent and 22 of label; a label of 22 or more would touch
// its value.
std::string Line(const std::string& label, const std::string& value) { return "  " + Left(label, 22) + value + "\n"; }

// The screen's number forms: what the graph's summary prints after "λ/".
std::string Fraction(float x) { return std::string(kLambda) + "/" + BareNumberText(x); }

// Text placed at 1-based columns of a row: a value too wide for its room
// pushes the next one on instead of covering it.
void PlaceAt(std::string& row, int column, const std::string& text) {
  const auto at = static_cast<std::size_t>(column - 1);
  // For column 19 the row is filled to 18 characters; one that already has 20 gets a single blank
  // instead and the text starts late.
  if (row.size() < at) row.append(at - row.size(), ' ');
  if (row.size() > at) row += ' ';
  row += text;
}

std::string TrimRight(std::string text) {
  // For a row of blanks alone the search returns npos, and npos + 1 is 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string MirrorLine(const MirrorSetup& s) {
  return "mirror: D " + ShortestText(s.D) + " mm, F " + ShortestText(s.F) + " mm, f/" +
         ShortestText(FocalRatioRounded(s.D, s.F)) + ", b " + ShortestText(s.b) + ", N " + std::to_string(s.Zones()) +
         ", Y " + ShortestText(s.Y) + "\n";
}

// Keeps its labels in a fixed order even when a group of figures is absent, so the blocks of two
// tests can be compared line by line; only the RTA by zone line drops out.
std::string Figures(const TestFigures& f) {
  std::string text;
  if (f.error_fraction && f.wavefront_fraction) {
    text += Line("peak error", Fraction(*f.error_fraction) + " on the glass, " + Fraction(*f.wavefront_fraction) +
                                   " on the wavefront");
  } else {
    text += Line("peak error", "the profile does not close");
  }
  text += Line("surface P-V", f.surface_pv_waves
                                  ? FourDigits(f.surface_pv_waves) + " waves, " + FourDigits(f.surface_pv_nm) + " nm"
                                  : "-");
  if (const auto& a = f.after_focus) {
    std::string rms = FourDigits(a->rms_waves) + " waves";
    // The fraction is 1 over the RMS, so 0.05 waves gives 20; an RMS of 0 has no such fraction and
    // prints without one.
    if (a->rms_waves > 0) rms += " (" + std::string(kLambda) + "/" + FourDigits(1 / a->rms_waves) + ")";
    text += Line("wavefront RMS", rms);
    text += Line("wavefront P-V", FourDigits(a->pv_waves) + " waves");
    text += Line("Strehl ratio", FourDigits(a->strehl));
  } else {
    text += Line("wavefront RMS", "-");
    text += Line("wavefront P-V", "-");
    text += Line("Strehl ratio", "-");
  }
  if (const auto& m = f.millies_lacroix) {
    text += Line("Millies-Lacroix", "largest RTA " + FourDigits(m->largest));
    std::string zones;
    for (std::size_t i = 0; i < m->rta.size(); ++i)
      zones += (zones.empty() ? "" : "  ") + std::to_string(i + 1) + ": " + FourDigits(m->rta[i]);
    text += Line("  RTA by zone", zones);
  } else {
    text += Line("Millies-Lacroix", "-");
  }
  if (const auto& c = f.conic) {
    text += Line("best-fit conic", FourDigits(c->b));
    // A conic can be present without a percent correction, so this is tested apart from the conic
    // itself.
    text += Line("correction", c->percent_correction ? FourDigits(c->percent_correction) + " %" : "-");
  } else {
    text += Line("best-fit conic", "-");
    text += Line("correction", "-");
  }
  return text;
}

std::string Range(const std::optional<double>& low, const std::optional<double>& high, const std::string& unit) {
  // Half a range says nothing useful, so one missing end makes the whole a dash. The unit is
  // printed once, after the upper end, and brings its own leading blank.
  if (!low || !high) return "-";
  return FourDigits(low) + " to " + FourDigits(high) + unit;
}

// How a test was taken, when not as the screens take it: "fixed source, in
// inches, 3 passes (1 with the mask turned), from a hole of 0.75 in".
std::string TakenLine(const LogRecord& record) {
  // A record without a taking adds no line at all to the report.
  if (!record.taking) return "";
  const TestTaking& t = *record.taking;
  const bool inches = t.unit == LengthUnit::kInch;
  std::string line = t.source == TesterSource::kFixed ? "fixed source" : "moving source";
  line += inches ? ", in inches" : ", in mm";
  // The count covers both diameters, and the turned passes are then named as a part of it.
  line += ", " + std::to_string(t.PassCount()) + (t.PassCount() == 1 ? " pass" : " passes");
  if (!t.turned.empty()) line += " (" + std::to_string(t.turned.size()) + " with the mask turned)";
  if (t.hole > 0) line += ", from a hole of " + ShortestText(t.hole) + (inches ? " in" : " mm");
  return "taken: " + line + "; reduced as the moving-source mean in mm\n";
}

// How a test was taken, in a history's cell: "fixed in 3 passes hole 0.5".
std::string ShortTaking(const LogRecord& record) {
  if (!record.taking) return "";
  const TestTaking& t = *record.taking;
  // Unlike TakenLine, this leaves out the turned passes and the hole's unit, which the cell
  // already names before the passes.
  std::string cell = std::string(t.source == TesterSource::kFixed ? "fixed" : "moving") + ", " +
                     (t.unit == LengthUnit::kInch ? "in" : "mm") + ", " + std::to_string(t.PassCount()) +
                     (t.PassCount() == 1 ? " pass" : " passes");
  if (t.hole > 0) cell += ", hole " + ShortestText(t.hole);
  return cell;
}

// The unit and source a test's own readings are in: "mm, moving source".
std::string OwnTerms(const LogRecord& record) {
  // A record without a taking counts as millimetres with a moving source.
  const bool inches = record.taking && record.taking->unit == LengthUnit::kInch;
  const bool fixed = record.taking && record.taking->source == TesterSource::kFixed;
  return std::string(inches ? "in" : "mm") + ", " + (fixed ? "fixed source" : "moving source");
}

std::string ToleranceText(const ReportedTest& t) {
  if (t.tolerance.empty()) return "";
  std::string text = "\n  zone   reading  readings for an RTA within 1 (" + OwnTerms(t.record) + ")\n";
  for (std::size_t i = 0; i < t.tolerance.size(); ++i) {
    const auto& band = t.tolerance[i];
    text += "  " + Right(std::to_string(i + 1), 4);
    // A zone without glass keeps its row, so the row numbers still match the zones.
    if (!band) {
      text += "         -  no glass\n";
      continue;
    }
    text += "  " + Right(FourDigits(band->reading), 8) + "  " + Right(FourDigits(band->low), 8) + " to " +
            Right(FourDigits(band->high), 8) + (band->outside ? "  outside" : "") + "\n";
  }
  return text;
}

// The argument names what the draws were taken from: the passes of one test, or the readings of
// the tests averaged.
std::string PercentileLines(const AverageFigures& f, const std::string& of) {
  std::string text = "\n  5th to 95th percentile over " + std::to_string(kAverageDraws) + " draws of " + of + ":\n";
  text += Line("surface P-V", Range(f.p05.surface_pv_waves, f.p95.surface_pv_waves, " waves"));
  text += Line("wavefront RMS", Range(f.p05.wavefront_rms_waves, f.p95.wavefront_rms_waves, " waves"));
  text += Line("Strehl ratio", Range(f.p05.strehl, f.p95.strehl, ""));
  text += Line("largest RTA", Range(f.p05.rta_max, f.p95.rta_max, ""));
  text += Line("correction", Range(f.p05.percent_correction, f.p95.percent_correction, " %"));
  return text;
}

// Joins two lists by index: the statistics come from f.zones and the radius from f.test.zones, so
// both must hold the same zones in the same order. The mean is padded to 11 characters, the length
// of the heading both callers pass.
std::string ZoneSpread(const AverageFigures& f, const char* heading) {
  std::string text = std::string("  zone  EXT.RAD.  ") + heading + "        sd  count\n";
  for (std::size_t i = 0; i < f.zones.size(); ++i) {
    const ZoneStatistics& z = f.zones[i];
    text += "  " + Right(std::to_string(i + 1), 4) + "  " + FormatNumber("###.###", f.test.zones[i].Shown(kExtRad)) +
            "  " + Right(FourDigits(z.mean), 11) + "  " + Right(FourDigits(z.sd), 8) + "  " +
            Right(std::to_string(z.count), 5) + "\n";
  }
  return text;
}

std::string PassesText(const ReportedTest& t) {
  if (!t.uncertainty) return "";
  // The spread is given on the reduction's scale, whatever unit and source the test's own dial
  // had; ToleranceText uses the dial's own terms instead.
  std::string text = "\n  the passes, zone by zone (moving source, mm):\n";
  text += ZoneSpread(*t.uncertainty, "mean DRO(1)");
  return text + PercentileLines(*t.uncertainty, "the passes");
}

std::string DiametersText(const ReportedTest& t) {
  if (!t.diameters) return "";
  const BothDiameters& d = *t.diameters;
  // Gives a dash both when no conic was fitted and when the fit has no percent correction.
  const auto correction = [](const TestFigures& f) {
    return f.conic && f.conic->percent_correction ? FourDigits(f.conic->percent_correction) + " %" : "-";
  };
  std::string text = "\n  both diameters      as it stood (" + std::to_string(d.first.passes) + ")   turned (" +
                     std::to_string(d.turned.passes) + ")\n";
  // The first value is padded to 17 characters so that the turned diameter's values line up under
  // each other.
  text += Line("correction", Left(correction(d.first.figures), 17) + correction(d.turned.figures));
  text += Line("surface P-V", Left(FourDigits(d.first.figures.surface_pv_waves) + " waves", 17) +
                                  FourDigits(d.turned.figures.surface_pv_waves) + " waves");
  text += Line("difference",
               "correction " + (d.correction_difference ? FourDigits(d.correction_difference) + " %" : "-") +
                   ", P-V of the profiles' difference " + FourDigits(d.profile_difference_pv_waves) + " waves");
  return text;
}

std::string AverageText(const ReportedAverage& a) {
  const AverageFigures& f = a.figures;
  // The numbers are ascending, so back() is the latest test, the one whose Y the mean takes. The
  // list must not be empty.
  std::string text = "average of tests " + RangesText(a.numbers) + " (" + std::to_string(a.numbers.size()) +
                     " sets; Y of test " + std::to_string(a.numbers.back()) + ")\n";
  text += MirrorLine(f.test.setup) + "\n";
  text += ZoneSpread(f, "mean DRO(1)");
  text += '\n';
  text += ResultsTable(f.test) + "\n" + Figures(f.test);
  text += PercentileLines(f, "the readings");
  return text;
}

}  // namespace

// Each zone appears once in each band, so 5 zones give 12 lines: two headers and ten rows.
std::string ResultsTable(const TestFigures& f) {
  // As the results screen prints it: columns 1..6 above, 7..12 below, the
  // k-th of a band at text column 11 k - 3, each value ###.###.
  std::string text;
  for (int band = 0; band < 2; ++band) {
    std::string header;
    for (int k = 1; k <= 6; ++k)
      PlaceAt(header, 11 * k - 3, std::string(kColumnHeaders[static_cast<std::size_t>(6 * band + k - 1)]));
    text += TrimRight(header) + "\n";
    for (const ZoneFigures& z : f.zones) {
      std::string row;
      // Shown counts columns from 1 and kColumnHeaders from 0: in the second band, k = 2 is column
      // 8 under header 7. Both are placed by the same 11 k - 3, so a change to one must be made to
      // the other.
      for (int k = 1; k <= 6; ++k) PlaceAt(row, 11 * k - 3, FormatNumber("###.###", z.Shown(6 * band + k)));
      text += TrimRight(row) + "\n";
    }
  }
  return text;
}

std::string TextReport(const Report& report) {
  // A report that holds only an average is not empty and goes on to be printed.
  if (report.tests.empty() && !report.average) return report.log_name + " holds no tests.\n";
  std::string text;
  for (const ReportedTest& t : report.tests) {
    // The text is empty only before the first block, so blank lines fall between blocks and not at
    // the top.
    if (!text.empty()) text += "\n";
    text += "test " + std::to_string(t.number) + ": " + OneLine(t.record.time) + "\n";
    if (!t.record.mirror.empty()) text += "name: " + OneLine(t.record.mirror) + "\n";
    text += MirrorLine(t.figures.setup);
    text += TakenLine(t.record);
    if (!t.record.note.empty()) text += std::string("note: ") + OneLine(t.record.note) + "\n";
    text += '\n';
    text += ResultsTable(t.figures) + "\n" + Figures(t.figures);
    // Each of the three starts with its own line break when it has something to show and is empty
    // otherwise, so a skipped section leaves no gap.
    text += ToleranceText(t) + PassesText(t) + DiametersText(t);
  }
  if (report.average) {
    if (!text.empty()) text += "\n";
    text += AverageText(*report.average);
  }
  return text;
}

std::string TextHistory(const Report& report) {
  if (report.tests.empty() && !report.average) return report.log_name + " holds no tests.\n";
  // test, time, lambda / x, RMS, Strehl, largest RTA, correction, how it
  // was taken (only when a test was not taken as the screens take one),
  // note
  bool any_taken = false;
  // Settled over all tests before the first row is built, because the header and every row must
  // agree on whether the column is there.
  for (const ReportedTest& t : report.tests) any_taken = any_taken || t.record.taking.has_value();
  auto cells = [&](const std::array<std::string, 9>& c) {
    // These cells and the gaps after them fill 80 characters, so the note starts there, or after
    // 106 with the taken column. A cell too wide for its room pushes the rest of its row to the
    // right.
    std::string line = Right(c[0], 5) + "  " + Left(c[1], 20) + "  " + Right(c[2], 9) + "  " + Right(c[3], 9) + "  " +
                       Right(c[4], 6) + "  " + Right(c[5], 7) + "  " + Right(c[6], 10) + "  ";
    if (any_taken) line += Left(c[7], 24) + "  ";
    // The note comes last and is not padded; when it is empty, trimming removes the blanks left by
    // the cells before it.
    return TrimRight(line + c[8]) + "\n";
  };
  // The record is null for the average, which was not taken in one way and has no note, so those
  // two cells stay empty.
  auto row = [&](const std::string& test, const std::string& time, const TestFigures& f, const LogRecord* record) {
    const HistoryRow h = HistoryOf(f);
    return cells({test, time, h.error_fraction ? Fraction(*h.error_fraction) : "-", FourDigits(h.wavefront_rms_waves),
                  FourDigits(h.strehl), FourDigits(h.rta_max),
                  h.percent_correction ? FourDigits(h.percent_correction) + " %" : "-",
                  record ? ShortTaking(*record) : "", record ? OneLine(record->note) : ""});
  };
  std::string text = cells({"test", "time", std::string(kLambda) + "/x glass", "RMS waves", "Strehl", "max RTA",
                            "correction", "taken", "note"});
  std::string mirror;
  for (const ReportedTest& t : report.tests) {
    // The mirror's name above its first test, and again where it changes.
    if (t.record.mirror != mirror) {
      // Updated for an unnamed mirror too, though that prints no heading: tests of A, of no name
      // and of A again show A's heading twice.
      mirror = t.record.mirror;
      if (!mirror.empty()) text += "mirror: " + OneLine(mirror) + "\n";
    }
    // The work done since the test before, above this test.
    for (const WorkEntry& w : t.record.work_before) {
      // Work entries are written as free lines outside the columns, so their length does not
      // disturb the table.
      text += "       work " + OneLine(w.time) + ", " + ShortestText(w.minutes) + " min";
      if (!w.what.empty()) text += ": " + OneLine(w.what);
      text += "\n";
    }
    text += row(std::to_string(t.number), OneLine(t.record.time), t.figures, &t.record);
  }
  // The list of tests stands in the 5 characters of the number cell: "3-5,7" just fits, and a
  // longer list shifts its row.
  if (report.average)
    text += row(RangesText(report.average->numbers), "average", report.average->figures.test, nullptr);
  return text;
}

}  // namespace foucault
