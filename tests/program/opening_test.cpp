// A test entered by the program itself after the title (a log's last
// record), and the two things the flow reports to its caller: each new test
// reduced, and a key thrown away before the menu.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flow_helpers.hpp"
#include "worked_example.hpp"

namespace foucault::testing {
namespace {

// A test that no suggestion reproduces: six zones where four are suggested,
// an ellipse, a negative scale, readings with a negative zero and values
// whose shortest texts need all nine digits or an exponent.
TestInput AwkwardTest() {
  TestInput t;
  t.D = 203.2f;
  t.F = 1219.2f;
  t.b = -0.95f;
  t.zones = 6;
  t.radii = {31.5f, 50.25f, 66.125f, 80.0625f, 91.4f, 101.6f};
  t.readings = {-0.0f, 0.333333343f, 1.0e-5f, 0.987654328f, 1.5f, 2.71828175f};
  t.Y = -2.5f;
  return t;
}

// The keys a user types for `t`, as a replay script.
std::string TypedScript(const TestInput& t) {
  std::string s = "x";
  auto number = [&](float v) { s += ShortestText(v) + "{Enter}"; };
  number(t.D);
  number(t.F);
  number(static_cast<float>(t.zones));
  number(t.b);
  for (float r : t.radii) number(r);
  for (float r : t.readings) number(r);
  number(t.Y);
  return s + "{wait}";
}

ProgramOptions Opening(const TestInput& t) {
  ProgramOptions options;
  options.opening = t;
  return options;
}

void ExpectSamePicture(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.palette, b.palette);
  EXPECT_TRUE(a.pixels == b.pixels) << "the pictures differ";
}

class OpeningSession : public ::testing::TestWithParam<TestInput> {};

// Entered by the program or typed by a user, the menu, the results and the
// graph are the same screens, pixel for pixel.
TEST_P(OpeningSession, ShowsTheScreensOfTheTypedSession) {
  const TestInput& t = GetParam();
  const std::string after_menu = "{snap menu}1{snap results}x{wait}2{snap graph}x{wait}{Enter}{wait}5";
  const Session typed = RunSession(TypedScript(t) + after_menu);
  const Session opened = RunSession("x{wait}" + after_menu, 0, Opening(t));
  ASSERT_EQ(typed.exit_code, 0);
  ASSERT_EQ(opened.exit_code, 0);
  for (const char* name : {"menu", "results", "graph"}) {
    SCOPED_TRACE(name);
    ExpectSamePicture(opened.Snap(name), typed.Snap(name));
  }
}

INSTANTIATE_TEST_SUITE_P(Tests, OpeningSession, ::testing::Values(WorkedExample(), AwkwardTest()),
                         [](const ::testing::TestParamInfo<TestInput>& info) {
                           return info.index == 0 ? std::string("WorkedExample") : std::string("AwkwardTest");
                         });

// The run the program ends with, for comparing whole states.
struct EndedRun {
  FakeScreen fake;
  Run run{fake.screen};
};

void RunToTheEnd(EndedRun& ended, const ProgramOptions& options, const std::string& keys) {
  ended.fake.backend.Type(keys);
  ProgramFlow(ended.run, options);
}

TEST(Opening, LeavesEverySingleAsATypedSessionDoes) {
  const TestInput t = AwkwardTest();
  EndedRun typed, opened;
  std::string typed_keys = "x";
  for (const KeyText& key : EntryKeys(t)) typed_keys += key;
  // The typed session's first key after the scale is thrown away.
  RunToTheEnd(typed, {}, typed_keys + "!5");
  RunToTheEnd(opened, Opening(t), "x5");
  // Bit for bit: every single of the setup and of the whole table.
  using SetupBits = std::array<std::uint32_t, sizeof(MirrorSetup) / sizeof(float)>;
  using TableBits = std::array<std::uint32_t, sizeof(ZoneTable) / sizeof(float)>;
  EXPECT_EQ(std::bit_cast<SetupBits>(typed.run.setup), std::bit_cast<SetupBits>(opened.run.setup));
  EXPECT_EQ(std::bit_cast<TableBits>(typed.run.zones), std::bit_cast<TableBits>(opened.run.zones));
  // The negative zero is kept as one: the reading is what the test holds.
  EXPECT_TRUE(std::signbit(opened.run.zones(1, kDro1)));
  EXPECT_EQ(opened.run.setup.Y, -2.5f);
}

// Keys typed while the test is entered wait for the menu, in order; none of
// them is the key thrown away after a reduction.
TEST(Opening, KeysTypedMeanwhileReachTheMenu) {
  const Session s = RunSession("x1{snap results}x2{snap graph}", 0, Opening(WorkedExample()));
  EXPECT_EQ(s.exit_code, 3);
  ASSERT_TRUE(s.snaps.count("results"));
  EXPECT_EQ(s.Row("results", 2).substr(7, 8), "EXT.RAD.");
  ASSERT_TRUE(s.snaps.count("graph"));
  EXPECT_NE(s.Row("graph", 28).find("error for"), std::string::npos);
}

TEST(Opening, ReportsNoTestAndThrowsNoKeyAway) {
  int reduced = 0, discarded = 0;
  ProgramOptions options = Opening(WorkedExample());
  options.readings_reduced = [&](const foucault::Run&) { ++reduced; };
  options.key_discarded = [&](const KeyText&) { ++discarded; };
  const Session s = RunSession("x15", 0, options);
  EXPECT_EQ(s.exit_code, 3);  // the results wait for a key after "1"
  EXPECT_EQ(reduced, 0);
  EXPECT_EQ(discarded, 0);
}

// The opening test known only once the title has been shown (the web
// page's log, judged meanwhile): asked for once, after the title key, and
// entered as an opening given at the start is.
struct LaterOpening {
  std::optional<TestInput> test;
  // What the run had done when the test was asked for, once per call:
  // the screens it had shown and the keys it had not taken.
  const FakeBackend* backend = nullptr;
  std::vector<std::pair<int, std::size_t>> asked;

  ProgramOptions Options() {
    ProgramOptions options;
    options.opening_later = [this] {
      asked.emplace_back(backend ? backend->presents : -1, backend ? backend->keys.size() : 0);
      return test;
    };
    return options;
  }
};

TEST(OpeningLater, IsAskedOnceAfterTheTitleKeyAndLeavesTheSinglesAnOpeningLeaves) {
  const TestInput t = AwkwardTest();
  EndedRun given, later;
  RunToTheEnd(given, Opening(t), "x5");
  LaterOpening opening{t, &later.fake.backend, {}};
  // Menu choice 4 goes back to the parameters, not to the title: the
  // opening is not asked for again.
  std::string keys = "x4";
  for (const KeyText& key : EntryKeys(WorkedExample())) keys += key;
  RunToTheEnd(later, opening.Options(), keys + "!4" + keys.substr(2) + "!5");
  ASSERT_EQ(opening.asked.size(), 1u);
  // The title shown, and its key alone taken.
  EXPECT_EQ(opening.asked[0].first, 1);
  EXPECT_EQ(opening.asked[0].second, keys.size() * 2 + 1);

  EndedRun once;
  LaterOpening again{t, &once.fake.backend, {}};
  RunToTheEnd(once, again.Options(), "x5");
  using SetupBits = std::array<std::uint32_t, sizeof(MirrorSetup) / sizeof(float)>;
  using TableBits = std::array<std::uint32_t, sizeof(ZoneTable) / sizeof(float)>;
  EXPECT_EQ(std::bit_cast<SetupBits>(once.run.setup), std::bit_cast<SetupBits>(given.run.setup));
  EXPECT_EQ(std::bit_cast<TableBits>(once.run.zones), std::bit_cast<TableBits>(given.run.zones));
}

// Keys typed while the test is awaited wait for the menu, as they do
// while an opening is entered.
TEST(OpeningLater, KeysTypedMeanwhileReachTheMenu) {
  LaterOpening opening{WorkedExample(), nullptr, {}};
  const Session s = RunSession("x1{snap results}x2{snap graph}", 0, opening.Options());
  EXPECT_EQ(s.exit_code, 3);
  ASSERT_EQ(opening.asked.size(), 1u);
  ASSERT_TRUE(s.snaps.count("results"));
  EXPECT_EQ(s.Row("results", 2).substr(7, 8), "EXT.RAD.");
  ASSERT_TRUE(s.snaps.count("graph"));
  EXPECT_NE(s.Row("graph", 28).find("error for"), std::string::npos);
}

TEST(OpeningLater, WithoutATestTheSessionIsTheTypedOne) {
  const std::string script = TypedScript(WorkedExample()) + "{snap menu}5";
  LaterOpening none;
  const Session later = RunSession(script, 0, none.Options());
  const Session typed = RunSession(script);
  ASSERT_EQ(later.exit_code, 0);
  ASSERT_EQ(typed.exit_code, 0);
  EXPECT_EQ(none.asked.size(), 1u);
  ExpectSamePicture(later.Snap("menu"), typed.Snap("menu"));
}

TEST(OpeningLater, IsNotAskedForWhenTheOpeningIsGiven) {
  LaterOpening other{AwkwardTest(), nullptr, {}};
  ProgramOptions options = other.Options();
  options.opening = WorkedExample();
  const Session both = RunSession("x{wait}{snap menu}5", 0, options);
  const Session given = RunSession("x{wait}{snap menu}5", 0, Opening(WorkedExample()));
  EXPECT_TRUE(other.asked.empty());
  ExpectSamePicture(both.Snap("menu"), given.Snap("menu"));
}

// Each pass through the readings reduces a new test: the first readings,
// menu choice 3 and menu choice 4; the reduction after the graph's scale
// prompt only redraws the old test at a new scale.
TEST(FlowReports, EveryTestReducedAfterTheReadings) {
  struct Seen {
    float D, N, Y, first_reading;
  };
  std::vector<Seen> seen;
  ProgramOptions options;
  options.readings_reduced = [&](const foucault::Run& run) {
    seen.push_back({run.setup.D, run.setup.N, run.setup.Y, run.zones(1, kDro1)});
  };
  const std::string rescale = "2x{wait}3{Enter}{wait}";  // graph, then Y = 3
  const std::string new_readings = ".5{Enter}1{Enter}2{Enter}3{Enter}{Enter}{wait}";
  const std::string new_mirror = "150{Enter}1000{Enter}2{Enter}0{Enter}{Enter}{Enter}7{Enter}8{Enter}{Enter}{wait}";
  const Session s = RunSession(kToMenu + rescale + "3" + new_readings + "4" + new_mirror + "5", 0, options);
  ASSERT_EQ(s.exit_code, 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].D, 200);
  EXPECT_EQ(seen[0].Y, 1);
  EXPECT_EQ(seen[1].first_reading, 0.5f);
  EXPECT_EQ(seen[1].Y, 3);  // the scale entered after the graph, kept by Enter
  EXPECT_EQ(seen[2].D, 150);
  EXPECT_EQ(seen[2].N, 2);
  EXPECT_EQ(seen[2].first_reading, 7);
}

TEST(FlowReports, TheKeyThrownAwayBeforeTheMenu) {
  std::vector<KeyText> discarded;
  ProgramOptions options;
  options.key_discarded = [&](const KeyText& key) { discarded.push_back(key); };
  const Session s = RunSession(kToScaleEnter + "7{wait}5", 0, options);
  EXPECT_EQ(s.exit_code, 0);
  EXPECT_EQ(discarded, std::vector<KeyText>{"7"});
}

}  // namespace
}  // namespace foucault::testing
