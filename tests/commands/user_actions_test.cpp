// What a user does to a log over the weeks of a mirror, each as one case:
// the log given as a file the command also writes, the log saved by an
// editor between two tests (by renaming a new file over it, or by writing
// it again in place), left half-edited, written as an inline list, filled
// to its limit. Each case keeps every test, or refuses before anything is
// written, with the one line that says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command.hpp"
#include "log/log_file.hpp"
#include "log/reader.hpp"
#include "result_text.hpp"
#include "temp_folder.hpp"
#include "worked_example.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;
using testing::MessageOf;
using testing::Quote;
using testing::ReadFile;
using testing::WriteFile;

// The worked example as the log keeps it, its last reading set to tell the
// tests apart.
LogRecord Record(float last_reading) {
  LogRecord r = RecordOf(testing::WorkedExample(), "2026-12-31T20:15:00Z", "1.0.0");
  r.test.readings.back() = last_reading;
  return r;
}

std::string TestText(float last_reading) { return ComposeRecord(Record(last_reading)).value(); }

std::vector<float> LastReadings(const std::string& path) {
  const LogReading reading = ReadLogFile(path);
  EXPECT_TRUE(reading.ok()) << MessageOf(reading);
  std::vector<float> last;
  if (reading.ok())
    for (const LogRecord& r : *reading) last.push_back(r.test.readings.back());
  return last;
}

// ---- The log given as a file the replay tool writes ------------------------

struct WrittenOverCase {
  const char* name;
  // Makes the log in `dir` and returns the --log argument; `out` is OUTDIR.
  std::function<std::string(const fs::path& dir, const fs::path& out)> log;
  const char* says;  // part of the one line
};
void PrintTo(const WrittenOverCase& c, std::ostream* os) { *os << c.name; }

class LogWrittenOver : public ::testing::TestWithParam<WrittenOverCase> {};

// Refused with one line and exit code 2 before anything is written: the
// log as it was, and not a file more in the output folder.
TEST_P(LogWrittenOver, IsRefusedBeforeAnythingIsWritten) {
  const testing::TempFolder folder;
  const fs::path out = folder.Dir() / "out";
  fs::create_directories(out);
  const std::string log = GetParam().log(folder.Dir(), out);
  const std::string before = fs::exists(log) ? ReadFile(log) : "";
  WriteFile(folder.Dir() / "script.keys", "x{wait}{snap shot}5");
  const testing::CommandResult r =
      testing::RunCommand(Quote(FOUCAULT_REPLAY_BIN) + " --log " + Quote(log) + " " +
                              Quote((folder.Dir() / "script.keys").string()) + " " + Quote(out.string()),
                          folder.Dir());
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_EQ(fs::exists(log) ? ReadFile(log) : "", before);
  std::vector<std::string> in_out;
  for (const auto& entry : fs::directory_iterator(out)) in_out.push_back(entry.path().filename().string());
  for (const std::string& name : in_out) EXPECT_TRUE(fs::equivalent(out / name, log)) << name << " was written";
}

INSTANTIATE_TEST_SUITE_P(UserActions, LogWrittenOver,
                         ::testing::Values(WrittenOverCase{"AsTheEventLog",
                                                           [](const fs::path&, const fs::path& out) {
                                                             WriteFile(out / "log.txt", TestText(3.1f));
                                                             return (out / "log.txt").string();
                                                           },
                                                           "the event log"},
                                           WrittenOverCase{"AsTheEventLogNotThereYet",
                                                           [](const fs::path& dir, const fs::path&) {
                                                             return (dir / "out" / "." / "log.txt").string();
                                                           },
                                                           "the event log"},
                                           WrittenOverCase{"AsASnapshotThroughASymlink",
                                                           [](const fs::path& dir, const fs::path& out) {
                                                             WriteFile(dir / "mirror.foucault", TestText(3.1f));
                                                             fs::create_symlink(dir / "mirror.foucault",
                                                                                out / "shot.png");
                                                             return (dir / "mirror.foucault").string();
                                                           },
                                                           "the snapshot shot.png"},
                                           WrittenOverCase{"AsASnapshotThroughAHardLink",
                                                           [](const fs::path& dir, const fs::path& out) {
                                                             WriteFile(dir / "mirror.foucault", TestText(3.1f));
                                                             fs::create_hard_link(dir / "mirror.foucault",
                                                                                  out / "shot.txt");
                                                             return (dir / "mirror.foucault").string();
                                                           },
                                                           "the snapshot shot.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The log changed between two tests -------------------------------------

struct BetweenCase {
  const char* name;
  // What the user does to the log at `path` after its first test.
  std::function<void(const std::string& path)> action;
  std::vector<float> kept;  // the last readings of the log's tests after the second append
  bool second_held;         // the second test is held beside the log
  const char* says;         // part of the refusal, when held
};
void PrintTo(const BetweenCase& c, std::ostream* os) { *os << c.name; }

// A note the user adds by hand, as an editor saves it.
const std::string kEdited = "# 200 mm f/6, Pyrex: after 20 min of W strokes\n" + TestText(1.0f);

class LogChangedBetweenTests : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(LogChangedBetweenTests, KeepsEveryTest) {
  const testing::TempFolder folder;
  const std::string path = folder.Path("mirror.foucault");
  Result<OpenedLog> opened = OpenLog(path);
  ASSERT_TRUE(opened.ok()) << MessageOf(opened);
  ASSERT_TRUE(opened->file.Append(Record(1.0f)).ok());
  GetParam().action(path);

  const Result<KeptTest> second = opened->file.Append(Record(2.0f));
  EXPECT_EQ(!second.ok(), GetParam().second_held) << MessageOf(second);
  if (GetParam().second_held) {
    EXPECT_NE(MessageOf(second).find(GetParam().says), std::string::npos) << MessageOf(second);
    EXPECT_NE(MessageOf(second).find("it is held in " + path + ".unsaved"), std::string::npos) << MessageOf(second);
    EXPECT_EQ(LastReadings(path + ".unsaved"), std::vector<float>{2.0f});
  } else {
    EXPECT_EQ(second->number, static_cast<int>(GetParam().kept.size()));
    EXPECT_EQ(LastReadings(path), GetParam().kept);
    EXPECT_EQ(ReadFile(path).rfind(kEdited, 0), 0u) << "the user's edit stays as it was";
  }
  if (GetParam().second_held) {
    // Mended, the log takes the held test with the next one, in order.
    WriteFile(path, kEdited);
    const Result<KeptTest> third = opened->file.Append(Record(3.0f));
    ASSERT_TRUE(third.ok()) << MessageOf(third);
    EXPECT_EQ(third->moved, std::vector<std::string>{path + ".unsaved"});
    EXPECT_EQ(LastReadings(path), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(fs::exists(path + ".unsaved"));
    EXPECT_EQ(ReadFile(path).rfind(kEdited, 0), 0u) << "the user's edit stays as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(
    UserActions, LogChangedBetweenTests,
    ::testing::Values(
        // Most editors write a new file and rename it over the old one.
        BetweenCase{"SavedByRenaming",
                    [](const std::string& path) {
                      WriteFile(path + ".swp", kEdited);
                      fs::rename(path + ".swp", path);
                    },
                    {1.0f, 2.0f},
                    false,
                    ""},
        // Others cut the file and write it again in place.
        BetweenCase{"SavedInPlace", [](const std::string& path) { WriteFile(path, kEdited); }, {1.0f, 2.0f}, false, ""},
        BetweenCase{"LeftHalfEdited",
                    [](const std::string& path) { WriteFile(path, kEdited + "\n[[test]]\ndiameter = 20"); },
                    {},
                    true,
                    "test 2 has no `version`"},
        BetweenCase{"Deleted", [](const std::string& path) { fs::remove(path); }, {}, true, "the file is gone"},
        BetweenCase{"FilledToItsLimit",
                    [](const std::string& path) {
                      // Tests up to a record's length short of the limit.
                      std::string text = kEdited;
                      const std::string more = "\n" + TestText(1.5f);
                      while (static_cast<long long>(text.size() + more.size()) < kMaxLogBytes - 100) text += more;
                      WriteFile(path, text);
                    },
                    {},
                    true,
                    "past its largest size, 8 MiB"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A log the program cannot add to ------------------------------------------

// Tests written as an inline list take no [[test]] table after them: the
// program refuses the log at its start with one line that says what to
// change, and leaves it as it was; the report reads it all the same.
TEST(UserActions, AnInlineListOfTestsIsRefusedAtTheStart) {
  const testing::TempFolder folder;
  const std::string path = folder.Path("mirror.foucault");
  const std::string text =
      "test = [{time = 2026-12-31T20:15:00Z, diameter = 200.0, focal_length = 1200.0, conic = -1.0, zones = 4, "
      "radii = [40.0, 65.0, 85.0, 100.0], readings = [0.0, 0.9, 1.95, 3.1], scale = 1.0, version = \"1.0.0\"}]\n";
  WriteFile(path, text);
  const Result<OpenedLog> opened = OpenLog(path);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(MessageOf(opened).find("written as one list (test = [...])"), std::string::npos) << MessageOf(opened);
  EXPECT_NE(MessageOf(opened).find("write each test as a [[test]] table"), std::string::npos) << MessageOf(opened);
  EXPECT_EQ(ReadFile(path), text);
  EXPECT_TRUE(ReadLogFile(path).ok());

  // The replay tool: exit code 1, the one line, the file untouched.
  WriteFile(folder.Dir() / "script.keys", "x{wait}5");
  const testing::CommandResult r =
      testing::RunCommand(Quote(FOUCAULT_REPLAY_BIN) + " --log " + Quote(path) + " " +
                              Quote(folder.Path("script.keys")) + " " + Quote(folder.Path("out")),
                          folder.Dir());
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(ReadFile(path), text);

  // A table of the user's own after the last test does take one more.
  const std::string own = TestText(1.0f) + "\n[mirror]\nglass = \"Pyrex\"\n";
  WriteFile(path, own);
  Result<OpenedLog> accepted = OpenLog(path);
  ASSERT_TRUE(accepted.ok()) << MessageOf(accepted);
  ASSERT_TRUE(accepted->file.Append(Record(2.0f)).ok());
  EXPECT_EQ(LastReadings(path), (std::vector<float>{1.0f, 2.0f}));
}

}  // namespace
}  // namespace foucault
