#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files.hpp"
#include "log/log_file.hpp"
#include "log/reader.hpp"
#include "log_text.hpp"
#include "result_text.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

using testing::MessageOf;

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// The example record with another last reading.
LogRecord Record(float reading) {
  LogRecord r = testing::ExampleRecord();
  r.test.readings.back() = reading;
  return r;
}

class LogFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name = "mirror.foucault") const { return folder_.Path(name); }

  testing::TempFolder folder_;
};

TEST_F(LogFileTest, AMissingFileIsCreatedEmpty) {
  Result<OpenedLog> opening = OpenLog(Path());
  ASSERT_TRUE(opening.ok()) << MessageOf(opening);
  EXPECT_TRUE(opening->records.empty());
  ASSERT_TRUE(fs::exists(Path()));
  EXPECT_EQ(fs::file_size(Path()), 0u);

  EXPECT_EQ(MessageOf(opening->file.Append(Record(3.1f))), "");
  EXPECT_EQ(ReadFile(Path()), RecordText(Record(3.1f)));
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenIsRefusedAtOnce) {
  mkfifo(Path("pipe").c_str(), 0600);
  struct Case {
    std::string path;
    std::string error;
  };
  std::vector<Case> cases = {
      {Path("no/such/folder.foucault"),
       Path("no/such/folder.foucault") + ": cannot be opened or created for writing: " + std::strerror(ENOENT)},
      {folder_.Dir().string(),
       folder_.Dir().string() + ": cannot be opened or created for writing: " + std::strerror(EISDIR)},
      {Path("pipe"), Path("pipe") + ": is not a regular file"},
  };
  // Permissions do not stop the superuser.
  if (geteuid() != 0) {
    WriteFile(Path("read-only.foucault"), "");
    fs::permissions(Path("read-only.foucault"), fs::perms::owner_read);
    cases.push_back(
        {Path("read-only.foucault"),
         Path("read-only.foucault") + ": cannot be opened or created for writing: " + std::strerror(EACCES)});
  }
  for (const Case& c : cases) {
    const Result<OpenedLog> opening = OpenLog(c.path);
    EXPECT_EQ(MessageOf(opening), c.error);
    EXPECT_FALSE(opening.ok());
  }
}

TEST_F(LogFileTest, ABadFileIsRefusedAndLeftAsItWas) {
  const std::string text = testing::TestText({{"diameter", "20.0"}});
  WriteFile(Path(), text);
  const auto written = fs::last_write_time(Path());
  const Result<OpenedLog> opening = OpenLog(Path());
  EXPECT_EQ(MessageOf(opening), Path() + ":3: diameter 20 is outside 50 to 1000 mm");
  EXPECT_FALSE(opening.ok());
  EXPECT_EQ(ReadFile(Path()), text);
  EXPECT_EQ(fs::last_write_time(Path()), written);
}

// Whatever a user added by hand stays byte for byte, and no record joins a
// line that has no line end.
TEST_F(LogFileTest, AppendingKeepsEveryByteAlreadyThere) {
  const std::vector<std::string> starts = {
      "# 200 mm f/6, Pyrex\n",
      "# 200 mm f/6, Pyrex",
      testing::TestText({{"scale", "1.0\nnote = \"after 20 min of W strokes\""}}) + "# then a long session",
      testing::TestText() + "\n\n\n",
  };
  for (const std::string& start : starts) {
    WriteFile(Path(), start);
    Result<OpenedLog> opening = OpenLog(Path());
    ASSERT_TRUE(opening.ok()) << MessageOf(opening);
    ASSERT_EQ(MessageOf(opening->file.Append(Record(3.25f))), "");
    ASSERT_EQ(MessageOf(opening->file.Append(Record(3.5f))), "");
    const std::string after = ReadFile(Path());
    const std::string end_of_line = start.back() == '\n' ? "" : "\n";
    EXPECT_EQ(after, start + end_of_line + "\n" + RecordText(Record(3.25f)) + "\n" + RecordText(Record(3.5f)));

    const LogReading reading = ReadLog(after, Path());
    ASSERT_TRUE(reading.ok()) << MessageOf(reading);
    ASSERT_GE((*reading).size(), 2u);
    EXPECT_EQ((*reading)[(*reading).size() - 2].test.readings[3], 3.25f);
    EXPECT_EQ((*reading).back().test.readings[3], 3.5f);
  }
}

TEST_F(LogFileTest, ARecordTheScreensWouldRefuseIsNotWritten) {
  Result<OpenedLog> opening = OpenLog(Path());
  ASSERT_TRUE(opening.ok()) << MessageOf(opening);
  LogRecord r = Record(3.1f);
  r.test.radii[1] = 0.0f;
  EXPECT_EQ(MessageOf(opening->file.Append(r)),
            Path() + ": the test was not logged: value 2 of radii is 0, which the screens take as an empty entry");
  EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(LogFileTest, ALogDeletedWhileTheProgramRunsHoldsTheTest) {
  Result<OpenedLog> opening = OpenLog(Path());
  ASSERT_TRUE(opening.ok()) << MessageOf(opening);
  fs::remove(Path());
  EXPECT_EQ(MessageOf(opening->file.Append(Record(3.1f))),
            Path() + ": the test was not logged: the file is gone; it is held in " + Path() +
                ".unsaved and goes into the log with the next test that can be kept");
  EXPECT_EQ(ReadFile(Path() + ".unsaved"), RecordText(Record(3.1f)));
  EXPECT_FALSE(fs::exists(Path()));  // never made again behind the user's back
}

// A file size limit stands for a full disk: the write stops short (or fails)
// and is taken back, the test is held beside the log, the program goes on,
// and the next append, once there is room again, is whole and brings the
// held test in first.
TEST_F(LogFileTest, AShortWriteIsUndone) {
  const std::string start = "# limits\n" + RecordText(Record(1.0f));
  const std::size_t record_bytes = 1 + RecordText(Record(2.0f)).size();
  struct Case {
    rlim_t room;  // bytes the limit leaves beyond the file
    std::string error;
  };
  const std::vector<Case> cases = {
      {10, ": the test was not logged: only 10 of " + std::to_string(record_bytes) +
               " bytes could be written (is the disk full?)"},
      {0, std::string(": the test was not logged: ") + std::strerror(EFBIG)},
  };
  for (const Case& c : cases) {
    WriteFile(Path(), start);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_ends[0]);
      // Past the limit the kernel sends SIGXFSZ, which would end the process.
      std::signal(SIGXFSZ, SIG_IGN);
      Result<OpenedLog> opening = OpenLog(Path());
      if (!opening.ok()) _exit(2);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      const rlim_t unlimited = limit.rlim_cur;
      limit.rlim_cur = start.size() + c.room;
      setrlimit(RLIMIT_FSIZE, &limit);
      std::string report = MessageOf(opening->file.Append(Record(2.0f)));
      if (fs::file_size(Path()) != start.size()) _exit(3);
      limit.rlim_cur = unlimited;
      setrlimit(RLIMIT_FSIZE, &limit);
      report += "|" + MessageOf(opening->file.Append(Record(3.0f)));
      if (write(pipe_ends[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(4);
      _exit(0);
    }
    close(pipe_ends[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
      report.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "room " << c.room << ": status " << status;
    EXPECT_EQ(report, Path() + c.error + "; it is held in " + Path() +
                          ".unsaved and goes into the log with the next test that can be kept|");
    EXPECT_EQ(ReadFile(Path()), start + "\n" + RecordText(Record(2.0f)) + "\n" + RecordText(Record(3.0f)));
    EXPECT_FALSE(fs::exists(Path() + ".unsaved"));
  }
}

// Two programs appending to one log at once: every record whole, none lost,
// each program's in the order it wrote them.
TEST_F(LogFileTest, TwoProgramsAppendingToOneLog) {
  // Each append reads the whole log before it writes, so the log of 2 x 200
  // tests takes some 80,000 records' reading.
  constexpr int kEach = 200;
  ASSERT_TRUE(OpenLog(Path()).ok());
  std::vector<pid_t> children;
  for (int program = 1; program <= 2; ++program) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Result<OpenedLog> opening = OpenLog(Path());
      if (!opening.ok()) _exit(2);
      for (int i = 0; i < kEach; ++i) {
        LogRecord r = Record(static_cast<float>(i));
        r.test.b = static_cast<float>(program);
        if (!opening->file.Append(r).ok()) _exit(3);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  const LogReading reading = ReadLog(ReadFile(Path()), Path());
  ASSERT_TRUE(reading.ok()) << MessageOf(reading);
  ASSERT_EQ((*reading).size(), 2u * kEach);
  int next[3] = {0, 0, 0};
  for (const LogRecord& r : (*reading)) {
    const int program = r.test.b == 1.0f ? 1 : 2;
    ASSERT_TRUE(r.test.b == 1.0f || r.test.b == 2.0f);
    EXPECT_EQ(r.test.readings[3], static_cast<float>(next[program]++));
  }
  EXPECT_EQ(next[1], kEach);
  EXPECT_EQ(next[2], kEach);
}

}  // namespace
}  // namespace foucault

namespace foucault {
namespace {

// Work done between tests is appended as a [[work]] table, and the next
// test holds it as the work before it.
TEST(LogFileWork, IsAppendedBetweenTests) {
  testing::TempFolder folder;
  const std::string path = folder.Path("mirror.foucault");
  Result<OpenedLog> opened = OpenLog(path);
  ASSERT_TRUE(opened.ok()) << testing::MessageOf(opened);
  ASSERT_TRUE(opened->file.Append(testing::ExampleRecord()).ok());
  const WorkEntry work{"2026-12-31T11:00:00Z", 20, "W strokes \"1/3 D\"", 0};
  const Result<KeptTest> kept = opened->file.Append(work);
  ASSERT_TRUE(kept.ok()) << testing::MessageOf(kept);
  EXPECT_EQ(kept->number, 1);
  ASSERT_TRUE(opened->file.Append(testing::ExampleRecord()).ok());
  const LogReading reading = ReadLogFile(path);
  ASSERT_TRUE(reading.ok()) << testing::MessageOf(reading);
  ASSERT_EQ(reading->size(), 2u);
  ASSERT_EQ(reading->back().work_before.size(), 1u);
  EXPECT_EQ(reading->back().work_before[0].what, work.what);
  EXPECT_EQ(reading->back().work_before[0].minutes, 20.0f);
  EXPECT_TRUE(reading->front().work_before.empty());
}

// A caller that read the log before adds its test only to the log it read:
// refused with its own reason, nothing written and nothing held aside.
TEST(LogFileWork, ACheckOfTheLogComesFirst) {
  testing::TempFolder folder;
  const std::string path = folder.Path("mirror.foucault");
  Result<OpenedLog> opened = OpenLog(path);
  ASSERT_TRUE(opened.ok());
  ASSERT_TRUE(opened->file.Append(testing::ExampleRecord()).ok());
  const std::string before = testing::ReadFile(path);
  std::string seen;
  const Result<KeptTest> refused = opened->file.Append(testing::ExampleRecord(), [&](std::string_view text) -> Status {
    seen = std::string(text);
    return BadRequest("the log has changed since the page read it");
  });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), "the log has changed since the page read it");
  EXPECT_TRUE(refused.error().bad_request());
  EXPECT_EQ(seen, before);
  EXPECT_EQ(testing::ReadFile(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + ".unsaved"));
  EXPECT_TRUE(opened->file.held().empty());
}

}  // namespace
}  // namespace foucault
