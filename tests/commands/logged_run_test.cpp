// The commands with a test log: foucault-replay --log FILE and foucault
// FILE, run as processes. The log's own format and checks are the log
// library's tests; these are about what the commands do with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "command.hpp"
#include "commands/logged_run.hpp"
#include "flow_helpers.hpp"
#include "log/reader.hpp"
#include "result_text.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

using testing::MessageOf;

namespace fs = std::filesystem;
using testing::kToMenu;
using testing::Quote;
using testing::ReadFile;

// The worked example's record, as the program writes it (the time aside).
constexpr const char* kWorkedRecord = R"([[test]]
time = 2026-12-01T20:15:00Z
diameter = 200.0
focal_length = 1200.0
conic = -1.0
zones = 4
radii = [40.0, 65.0, 85.0, 100.0]
readings = [0.0, 0.9, 1.95, 3.1]
scale = 1.0
version = "1.0.0"
)";

int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

class LoggedReplay : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path Path(const std::string& leaf) const { return folder_.Dir() / leaf; }

  [[nodiscard]] fs::path Write(const std::string& leaf, const std::string& text) const {
    testing::WriteFile(Path(leaf), text);
    return Path(leaf);
  }

  // foucault-replay [--log LOG] SCRIPT OUTDIR, with `prefix` before it (a
  // ulimit, say).
  [[nodiscard]] testing::CommandResult Replay(const std::string& script, const fs::path& log, const fs::path& outdir,
                                              const std::string& prefix = "") const {
    const fs::path script_file = Write("script.keys", script);
    std::string command = prefix + Quote(FOUCAULT_REPLAY_BIN);
    if (!log.empty()) command += " --log " + Quote(log.string());
    command += " " + Quote(script_file.string()) + " " + Quote(outdir.string());
    return testing::RunCommand(command, folder_.Dir());
  }

  [[nodiscard]] LogReading Read(const fs::path& log) const { return ReadLog(ReadFile(log), log.string()); }

  testing::TempFolder folder_;
};

// A new test after the readings, menu choice 3 and menu choice 4 each; the
// graph's new scale only redraws the test it shows.
TEST_F(LoggedReplay, KeepsOneRecordForEveryPassThroughTheReadings) {
  const fs::path log = Path("mirror.foucault");  // missing: made at the start
  const std::string rescale = "2x{wait}3{Enter}{wait}";
  const std::string new_readings =
      "3"
      ".05{Enter}1{Enter}2{Enter}3{Enter}{Enter}{wait}";
  const std::string new_mirror =
      "4"
      "150{Enter}1000{Enter}2{Enter}0{Enter}{Enter}{Enter}7{Enter}8{Enter}{Enter}{wait}";
  const auto r = Replay(kToMenu + rescale + new_readings + new_mirror + "5", log, Path("out"));
  ASSERT_EQ(r.code, 0) << r.err;
  // Each test kept is said, as the window's title says it.
  EXPECT_EQ(r.err,
            "foucault-replay: test 1 kept in mirror.foucault\nfoucault-replay: test 2 kept in mirror.foucault\n"
            "foucault-replay: test 3 kept in mirror.foucault\n");
  const LogReading read = Read(log);
  ASSERT_TRUE(read.ok()) << MessageOf(read);
  ASSERT_EQ((*read).size(), 3u);
  const LogRecord& first = (*read)[0];
  EXPECT_EQ(first.test.D, 200);
  EXPECT_EQ(first.test.F, 1200);
  EXPECT_EQ(first.test.b, -1);
  EXPECT_EQ(first.test.zones, 4);
  EXPECT_EQ(first.test.radii, (std::vector<float>{40, 65, 85, 100}));
  EXPECT_EQ(first.test.readings, (std::vector<float>{0, 0.9f, 1.95f, 3.1f}));
  EXPECT_EQ(first.test.Y, 1);
  EXPECT_TRUE(std::regex_match(first.time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << first.time;
  EXPECT_EQ((*read)[1].test.readings, (std::vector<float>{0.05f, 1, 2, 3}));
  EXPECT_EQ((*read)[1].test.Y, 3);  // the scale in force at its reduction
  EXPECT_EQ((*read)[2].test.D, 150);
  EXPECT_EQ((*read)[2].test.zones, 2);
  EXPECT_EQ((*read)[2].test.readings, (std::vector<float>{7, 8}));
}

// Opened again, the log lands at the menu with its last test: the same
// results and graph as the session that wrote it, and nothing appended.
TEST_F(LoggedReplay, ReopenedLogShowsItsLastTest) {
  const fs::path log = Path("mirror.foucault");
  const auto wrote =
      Replay(kToMenu + "{snap menu}1{snap results}x{wait}2{snap graph}x{wait}{Enter}{wait}5", log, Path("first"));
  ASSERT_EQ(wrote.code, 0) << wrote.err;
  const std::string kept = ReadFile(log);
  const auto opened =
      Replay("x{wait}{snap menu}1{snap results}x{wait}2{snap graph}x{wait}{Enter}{wait}5", log, Path("again"));
  ASSERT_EQ(opened.code, 0) << opened.err;
  for (const char* file : {"menu.png", "menu.txt", "results.png", "results.txt", "graph.png", "graph.txt"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(ReadFile(Path("again") / file), ReadFile(Path("first") / file));
  }
  EXPECT_EQ(ReadFile(log), kept) << "entering the test appended to the log";
}

// Comments, notes and a last line without its line end, as a user leaves
// them, stay; the new record starts on a line of its own.
TEST_F(LoggedReplay, AppendsAfterWhatAUserWrote) {
  const std::string by_hand =
      std::string("# my 8 inch\n") + kWorkedRecord + "note = \"polished 20 min W strokes\"\n# next";
  const fs::path log = Write("mirror.foucault", by_hand);
  const auto r = Replay(
      "x{wait}3"
      ".1{Enter}1{Enter}2{Enter}3{Enter}{Enter}{wait}5",
      log, Path("out"));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string now = ReadFile(log);
  ASSERT_EQ(now.substr(0, by_hand.size()), by_hand);
  const LogReading read = Read(log);
  ASSERT_TRUE(read.ok()) << MessageOf(read);
  ASSERT_EQ((*read).size(), 2u);
  EXPECT_EQ((*read)[0].note, "polished 20 min W strokes");
  EXPECT_EQ((*read)[1].test.readings, (std::vector<float>{0.1f, 1, 2, 3}));
}

struct BadLogCase {
  const char* name;
  std::string text;
  std::string message;  // part of the one line
};
void PrintTo(const BadLogCase& c, std::ostream* os) { *os << c.name; }

class LoggedReplayBadLog : public LoggedReplay, public ::testing::WithParamInterface<BadLogCase> {};

// Refused with the reader's one line and exit code 1; the log is left as it
// was and nothing is written to the output folder.
TEST_P(LoggedReplayBadLog, IsRefusedAndLeftAlone) {
  const fs::path log = Write("mirror.foucault", GetParam().text);
  const auto r = Replay(kToMenu + "5", log, Path("new") / "out");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_EQ(r.err.rfind("foucault-replay: " + log.string() + ":", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(log), GetParam().text);
  EXPECT_FALSE(fs::exists(Path("new"))) << "the output folder was made";
}

std::string Without(std::string text, const std::string& line) {
  text.erase(text.find(line), line.size());
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggedReplayBadLog,
    ::testing::Values(BadLogCase{"NotToml", "this is not a log\n", "not TOML"},
                      BadLogCase{"MissingKey", Without(kWorkedRecord, "scale = 1.0\n"), "test 1 has no `scale`"},
                      BadLogCase{"DiameterTheScreensRefuse",
                                 std::regex_replace(std::string(kWorkedRecord), std::regex("diameter = 200.0"),
                                                    "diameter = 1200.0"),
                                 "outside 50 to 1000"},
                      BadLogCase{"CutOffLastRecord",
                                 std::string(kWorkedRecord) + "\n" +
                                     std::string(kWorkedRecord).substr(0, std::string(kWorkedRecord).find("scale")),
                                 ":12: test 2 has no `version`"}),
    [](const auto& info) { return std::string(info.param.name); });

// The script and the output folder are checked first, with their own exit
// code; a log that cannot be made is refused before the program starts.
TEST_F(LoggedReplay, ScriptFirstThenTheLog) {
  const fs::path bad_log = Write("bad.foucault", "not a log\n");
  EXPECT_EQ(Replay("x{Bogus}", bad_log, Path("out")).code, 2);
  const auto no_folder = Replay(kToMenu + "5", Path("missing") / "mirror.foucault", Path("out"));
  EXPECT_EQ(no_folder.code, 1);
  EXPECT_EQ(Lines(no_folder.err), 1) << no_folder.err;
  EXPECT_FALSE(fs::exists(Path("out")));
}

// A test the disk cannot take (here: a file-size limit the log already
// fills) is undone in the log and held beside it; the program goes on to
// its end, and the tool ends with exit code 1 and says where the test is.
TEST_F(LoggedReplay, AnAppendThatFailsIsUndoneAndHeld) {
  std::string full = std::string(kWorkedRecord) + "# " + std::string(1000 - std::string(kWorkedRecord).size() - 3, '.');
  full += "\n";
  const fs::path log = Write("mirror.foucault", full);
  const auto r = Replay(
      "x{wait}3"
      ".1{Enter}1{Enter}2{Enter}3{Enter}{Enter}{wait}5",
      log, Path("out"), "ulimit -f 1; ");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(Lines(r.err), 2) << r.err;
  EXPECT_NE(r.err.find("the test is not kept"), std::string::npos) << r.err;
  const std::string held = log.string() + ".unsaved";
  EXPECT_NE(r.err.find("1 test is not in " + log.string() + ": held in " + held + "\n"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(log), full);
  const LogReading kept = Read(held);
  ASSERT_TRUE(kept.ok()) << MessageOf(kept);
  ASSERT_EQ(kept->size(), 1u);
  EXPECT_EQ(kept->front().test.readings, (std::vector<float>{0.1f, 1, 2, 3}));
  EXPECT_EQ(ReadFile(Path("out") / "log.txt").substr(ReadFile(Path("out") / "log.txt").rfind("exit")), "exit 0\n");
}

#ifdef FOUCAULT_WINDOW_BIN
// The window program answers its command line before any window opens; a
// bad log is refused first as well. No display is given here.
TEST_F(LoggedReplay, WindowProgramAnswersWithoutAWindow) {
  const auto run = [&](const std::string& args) {
    return testing::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + Quote(FOUCAULT_WINDOW_BIN) + " " + args,
                               folder_.Dir());
  };
  const auto help = run("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: foucault"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
  const auto version = run("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "foucault 1.0.0\n");
  const auto unknown = run("--bogus");
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(Lines(unknown.err), 2) << unknown.err;
  EXPECT_EQ(unknown.err.rfind("foucault: ", 0), 0u) << unknown.err;
  EXPECT_NE(unknown.err.find("\nUsage: foucault"), std::string::npos) << unknown.err;

  const fs::path bad = Write("bad.foucault", "diameter = [\n");
  const auto refused = run(Quote(bad.string()));
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err.rfind("foucault: " + bad.string() + ":1:", 0), 0u) << refused.err;
  EXPECT_EQ(ReadFile(bad), "diameter = [\n");

  // "--" ends the options: a log whose name begins with "-" is a log (and,
  // with no display, the program then says so).
  const auto dashed =
      testing::RunCommand("cd " + Quote(folder_.Dir().string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                              Quote(FOUCAULT_WINDOW_BIN) + " -- -mirror.foucault",
                          folder_.Dir());
  EXPECT_EQ(dashed.code, 1);
  EXPECT_NE(dashed.err.find("cannot open a window"), std::string::npos) << dashed.err;
  EXPECT_TRUE(fs::exists(Path("-mirror.foucault")));
}
#endif

}  // namespace
}  // namespace foucault

namespace foucault {
namespace {

// A log whose last test was taken with a fixed source, in inches, with a
// hole and three passes: the screens are given its moving-source mean in
// mm, the title says so, and the tests the run keeps are what the screens
// reduced, from the same hole.
constexpr const char* kTakenRecord = R"([[test]]
time = 2026-12-01T20:15:00Z
mirror = "8 inch f/6"
diameter = 8.0
focal_length = 48.0
conic = -1.0
unit = "in"
source = "fixed"
hole = 0.5
zones = 4
radii = [1.6, 2.6, 3.4, 4.0]
readings = [[0.0, 0.07, 0.15, 0.24], [0.0, 0.07, 0.16, 0.25], [0.0, 0.08, 0.15, 0.24]]
scale = 1.0
version = "1.0.0"
)";

TEST(TakenLog, TheWindowSaysWhatTheScreensShow) {
  const LogReading reading = ReadLog(kTakenRecord, "mirror.foucault");
  ASSERT_TRUE(reading.ok()) << MessageOf(reading);
  EXPECT_EQ(OpeningNote(reading->front(), 7),
            "test 7: fixed source, inches, a hole, 3 passes; the screens show the moving-source mean in mm, zone 1 "
            "from the centre");
  const LogReading plain = ReadLog(kWorkedRecord, "mirror.foucault");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(OpeningNote(plain->front(), 1), "");
}

TEST_F(LoggedReplay, ATakenTestIsEnteredAsItsScreensTestAndKeepsItsHole) {
  const fs::path log = Write("mirror.foucault", kTakenRecord);
  const auto r = Replay(
      "x{wait}1{snap results}x{wait}3"
      ".1{Enter}1{Enter}2{Enter}3{Enter}{Enter}{wait}5",
      log, Path("out"));
  ASSERT_EQ(r.code, 0) << r.err;
  const LogReading read = Read(log);
  ASSERT_TRUE(read.ok()) << MessageOf(read);
  ASSERT_EQ(read->size(), 2u);
  // The results screen shows the first test's readings as the screens take
  // them: DRO(1) of zone 4 is the moving-source mean in mm.
  const std::string results = ReadFile(Path("out") / "results.txt");
  const TestInput& first = read->front().test;
  char dro[16];
  std::snprintf(dro, sizeof dro, "%7.3f", static_cast<double>(first.readings[3]));
  EXPECT_NE(results.find(dro), std::string::npos) << dro << "\n" << results;
  // The new test: millimetres, a moving source, one pass, the same hole,
  // the mirror's name inherited.
  const LogRecord& second = read->back();
  ASSERT_TRUE(second.taking.has_value());
  EXPECT_EQ(second.taking->unit, LengthUnit::kMillimetre);
  EXPECT_EQ(second.taking->source, TesterSource::kMoving);
  EXPECT_EQ(second.taking->passes.size(), 1u);
  EXPECT_EQ(HoleOf(second), HoleOf(read->front()));
  EXPECT_EQ(second.test.readings, (std::vector<float>{0.1f, 1, 2, 3}));
  EXPECT_EQ(second.test.D, first.D);
  EXPECT_EQ(second.mirror, "8 inch f/6");
}

}  // namespace
}  // namespace foucault
