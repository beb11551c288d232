// Whole sessions fed with what a user should not type: texts that are not
// numbers, numbers at and beyond the ends of the single range, radii that
// make the reduction divide by nothing, every key at every prompt, and a key
// held down. Each session must come back to the menu, show the table and the
// graph, and end with exit code 0, with every screen readable on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_helpers.hpp"

namespace foucault::testing {
namespace {

// Every special key the keyboard sends, as replay tokens.
const std::string kSpecialKeys =
    "{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}{Tab}"
    "{F1}{F2}{F3}{F4}{F5}{F6}{F7}{F8}{F9}{F10}{F11}{F12}";

struct Entries {
  std::string D = "200", F = "1200", N = "4", b = "-1";
  std::vector<std::string> radii = {"40", "65", "85", "100"};
  std::vector<std::string> readings = {"0", ".9", "1.95", "3.1"};
  std::string Y = "1";
  // Typed in front of every entry, before its value (after the title key:
  // in front of the title key).
  std::string before;
};

std::string Line(const Entries& e, const std::string& value) { return e.before + value + "{Enter}"; }

// From the title key to the menu, which then waits for its first key.
std::string ToMenu(const Entries& e) {
  std::string s = e.before.empty() ? "x" : e.before;
  s += Line(e, e.D) + Line(e, e.F) + Line(e, e.N) + Line(e, e.b);
  for (const auto& r : e.radii) s += Line(e, r);
  for (const auto& r : e.readings) s += Line(e, r);
  return s + Line(e, e.Y) + "{snap menu}";
}

// The menu, the table, the graph (each left with `key`), the scale prompt
// again and the end.
std::string Tour(const std::string& key) {
  return "1{snap results}" + key + "{wait}2{snap graph}" + key + "{snap scale}{Enter}{snap again}5";
}

struct BadInputCase {
  std::string name;
  friend void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }
  std::string script;  // up to the menu's first key wait
  // A text that must stand somewhere on the screen of one snapshot.
  std::string snap = {}, shows = {};
  std::string leave = "x";  // the key that ends the table and the graph
};

std::string WithD(const std::string& bad) {
  Entries e;
  e.D = bad + "{Enter}{snap after}200";
  return ToMenu(e);
}

const std::vector<BadInputCase> kCases = [] {
  std::vector<BadInputCase> c;
  const std::string redo = "Redo from start";
  // Lines that are not one number, and numbers beyond the single range.
  for (const auto& [name, text] :
       std::vector<std::pair<const char*, std::string>>{{"Letters", "abc"},
                                                        {"Comma", "1,2"},
                                                        {"TwoMinus", "--5"},
                                                        {"ExponentWithoutDigits", "1e"},
                                                        {"PointAlone", "."},
                                                        {"PlusAlone", "+"},
                                                        {"ThreeHundredLetters", std::string(300, 'a')},
                                                        {"ThreeHundredDigits", std::string(300, '9')},
                                                        {"AboveTheSingleRange", "1e39"},
                                                        {"BelowTheSingleRange", "-1e39"}})
    c.push_back({name, WithD(text), "after", redo});
  // A line of blanks reads as 0, which the diameter refuses with its range.
  c.push_back({"BlanksOnlyReadAsZero", WithD("     "), "after", "( between 50 and 1000 mm )"});
  {
    Entries e;
    const std::string bad = "abc{Enter}";
    e.F = bad + e.F, e.N = bad + e.N, e.b = bad + e.b, e.Y = bad + "{snap scale_redo}" + e.Y;
    for (auto& r : e.radii) r.insert(0, bad);
    for (auto& r : e.readings) r.insert(0, bad);
    c.push_back({"NotANumberAtEveryPrompt", ToMenu(e), "scale_redo", redo});
  }

  // Radii at the ends of the single range, and radii that do not grow.
  auto radii = [](const std::vector<std::string>& r) {
    Entries e;
    e.N = std::to_string(r.size());
    e.radii = r;
    e.readings.resize(r.size(), "1");
    return ToMenu(e);
  };
  c.push_back({"OuterRadiusHuge", radii({"40", "65", "85", "3e38"})});
  c.push_back({"OuterRadiusHugeNegative", radii({"40", "65", "85", "-3e38"})});
  c.push_back({"RadiiHugeOfBothSigns", radii({"3e38", "-3e38", "3e38", "-3e38"})});
  c.push_back({"RadiiAtTheSmallestNormal", radii({"1e-38", "1e-38", "1e-38", "1e-38"})});
  c.push_back({"RadiiAtTheSmallestDenormal", radii({"1e-45", "1e-45", "1e-45", "1e-45"})});
  c.push_back({"HugeNegativeRadiusThenTen", radii({"-1e30", "10"})});
  c.push_back({"AllZonesEqual", radii({"50", "50", "50", "50"})});
  c.push_back({"DecreasingRadii", radii({"100", "85", "65", "40"})});
  c.push_back({"ZoneOfZeroWidth", radii({"40", "65", "65", "100"})});
  c.push_back({"TenZonesOfZeroWidthAfterTheFirst",
               radii({"1", "100", "100", "100", "100", "100", "100", "100", "100", "100"})});

  // Readings, b and Y at the ends of the range.
  Entries e;
  e.readings = {"3e38", "-3e38", "3e38", "-3e38"};
  c.push_back({"ReadingsHugeOfBothSigns", ToMenu(e)});
  e = Entries{};
  e.readings = {"1e-45", "1e-45", "1e-45", "1e-45"};
  c.push_back({"ReadingsAtTheSmallestDenormal", ToMenu(e)});
  for (const auto& [name, b] : std::vector<std::pair<const char*, std::string>>{{"DeformationHuge", "3e38"},
                                                                                {"DeformationHugeNegative", "-3e38"}}) {
    e = Entries{};
    e.b = b;
    c.push_back({name, ToMenu(e)});
  }
  for (const auto& [name, y] : std::vector<std::pair<const char*, std::string>>{
           {"ScaleHuge", "3e38"}, {"ScaleHugeNegative", "-3e38"}, {"ScaleAtTheSmallestNormal", "1e-38"}}) {
    e = Entries{};
    e.Y = y;
    c.push_back({name, ToMenu(e)});
  }
  e = Entries{};
  e.radii = {"3e38", "-3e38", "1e-45", "3e38"};
  e.readings = {"3e38", "-3e38", "1e-45", "-3e38"};
  e.b = "3e38", e.Y = "-3e38";
  c.push_back({"EverythingAtTheEnds", ToMenu(e)});

  // Keys that are not part of a number: at the title, in front of every
  // value, at the menu and at the end of the table and the graph.
  e = Entries{};
  e.before = kSpecialKeys + "{Esc}{Backspace}";
  c.push_back({"EverySpecialKeyAtEveryPrompt", ToMenu(e)});
  e = Entries{};
  e.before = "12345{Esc}";
  c.push_back({"MenuKeysAtEveryPromptThenEsc", ToMenu(e)});
  for (const std::string key : {"F1", "Esc", "Enter", "Del", "F12"})
    c.push_back({"TableAndGraphEndedBy" + key, ToMenu(Entries{}), "", "", "{" + key + "}"});
  c.push_back({"EveryWrongKeyAtTheMenu",
               ToMenu(Entries{}) + kSpecialKeys + "{Esc}{Enter}{Backspace} 069a-.{snap refused}", "refused",
               "(Between 1 and 5)"});
  // Editing inside a line: Esc clears, the arrows move, Ins overwrites, Del
  // and Backspace remove; the values must come out as the worked example's.
  e = Entries{};
  e.D = "999{Esc}20{Left}{Right}0";               // 200
  e.F = "1300{Home}{Right}{Del}2";                // 1200
  e.N = "{Ins}5{Left}4";                          // 4
  e.b = "1{Home}-{End}{Left}{Left}{Right}";       // -1
  e.radii[0] = "4{Backspace}{Up}{Down}{PgUp}40";  // 40
  e.Y = "{Ins}9{Home}1{Ins}";                     // 1
  c.push_back({"EditingInsideTheLine", ToMenu(e) + "{snap edited}", "edited", " Mirror Diameter .........   200"});
  // A key held down: far more keys typed ahead than a line holds.
  e = Entries{};
  e.D = std::string(10000, '7') + "{Esc}200";
  c.push_back({"KeyHeldDownAtAPrompt", ToMenu(e)});
  c.push_back({"KeyHeldDownAtTheMenu", ToMenu(Entries{}) + std::string(10000, '9')});
  c.push_back({"KeyHeldDownAtTheTitle", std::string(10000, 'x') + "{Esc}" + ToMenu(Entries{}).substr(1)});
  return c;
}();

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

// Readable: every non-finite value is shown as INF, -INF or NAN (behind a
// blank, a minus or the overflow mark), never in a C library's spelling,
// and no row or column came from a wrapped-around integer.
void ExpectReadable(const Snapshot& snap) {
  for (std::size_t r = 0; r < snap.rows.size(); ++r) {
    const std::string& row = snap.rows[r];
    const std::string where = snap.name + " row " + std::to_string(r + 1) + ": " + row;
    for (const char* wrong : {"inf", "nan", "Inf", "NaN", "2147483647", "2147483648", "e+", "e-"})
      EXPECT_EQ(row.find(wrong), std::string::npos) << where;
    for (const std::string word : {"INF", "NAN"})
      for (auto at = row.find(word); at != std::string::npos; at = row.find(word, at + 1)) {
        ASSERT_GT(at, 0u) << where;
        const char in_front = row[at - 1];
        EXPECT_TRUE(in_front == ' ' || in_front == '-' || in_front == '%') << where;
      }
  }
}

bool Shows(const Snapshot& snap, const std::string& text) {
  for (const auto& row : snap.rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST_P(BadInput, ComesBackToTheMenuShowsTableAndGraphAndEnds) {
  const BadInputCase& c = GetParam();
  const Session s = RunSession(c.script + Tour(c.leave));
  ASSERT_EQ(s.exit_code, 0) << LastLog(s);
  EXPECT_EQ(LastLog(s), "exit 0");

  for (const char* menu : {"menu", "again"}) {
    const Snapshot& snap = s.Snap(menu);
    EXPECT_EQ(snap.rows[2].find("Mainmenu"), 36u) << menu;
    EXPECT_EQ(snap.rows[18].find(" GENERAL DATA "), 31u) << menu;
    for (int r = 21; r <= 26; ++r) EXPECT_EQ(snap.rows[r - 1].substr(0, 21), std::string(21, ' ')) << menu;
  }
  EXPECT_EQ(s.Snap("results").rows[1].find("EXT.RAD."), 7u);
  EXPECT_EQ(s.Snap("results").rows[15].find(" OBS.ERR."), 7u);
  const Snapshot& graph = s.Snap("graph");
  EXPECT_EQ(graph.rows[2].find("D = mm."), 4u);
  EXPECT_EQ(graph.rows[3].find("F = mm."), 4u);
  EXPECT_EQ(graph.rows[7].find("= 5600"), 6u);
  EXPECT_EQ(s.Snap("scale").rows[27].find(" scale increase Y = "), 0u);

  for (const auto& [name, snap] : s.snaps) ExpectReadable(snap);
  if (!c.snap.empty()) {
    EXPECT_TRUE(Shows(s.Snap(c.snap), c.shows)) << c.snap << " lacks " << c.shows;
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, BadInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

}  // namespace
}  // namespace foucault::testing
