// The guide's screenshots must show the program as it is now: every snapshot
// of docs/sessions/*.keys is replayed and compared with its committed PNG,
// and the README shows exactly the pictures that the sessions make.
// After an intended change, run scripts/screenshots.sh to make them anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "backends/headless/replay.hpp"
#include "command.hpp"
#include "files.hpp"
#include "png_read.hpp"
#include "program/flow.hpp"
#include "snapshot/png_rgb.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

const fs::path kSource = FOUCAULT_SOURCE_DIR;
const fs::path kSessions = kSource / "docs" / "sessions";
const fs::path kPictures = kSource / "docs" / "screenshots";

struct SessionRun {
  fs::path path;
  std::string parse_error;
  int exit_code = -1;
  std::vector<Snapshot> snaps;
};

// The sessions are replayed once for all the tests of this file.
class GuideScreenshots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runs_ = new std::vector<SessionRun>;
    if (!fs::is_directory(kSessions)) return;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(kSessions))
      if (entry.path().extension() == ".keys") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
      SessionRun run;
      run.path = path;
      const Result<std::vector<ScriptItem>> script = ParseScript(ReadFile(path));
      if (!script.ok()) run.parse_error = script.message();
      if (script.ok()) {
        ReplayOptions options;
        options.snap = [&](const Snapshot& snap) { run.snaps.push_back(snap); };
        run.exit_code = Replay(*script, options, RunProgram);
      }
      runs_->push_back(std::move(run));
    }
  }
  static void TearDownTestSuite() {
    delete runs_;
    runs_ = nullptr;
  }

  static std::vector<SessionRun>* runs_;
};

std::vector<SessionRun>* GuideScreenshots::runs_ = nullptr;

TEST_F(GuideScreenshots, EverySessionParsesAndEndsByItself) {
  ASSERT_FALSE(runs_->empty()) << "no sessions in " << kSessions;
  for (const SessionRun& run : *runs_) {
    EXPECT_EQ(run.parse_error, "") << run.path;
    // A session that runs out of keys no longer walks the screens it was
    // written for: the program must reach its exit (choice 5).
    EXPECT_EQ(run.exit_code, 0) << run.path;
    EXPECT_FALSE(run.snaps.empty()) << run.path << " makes no picture";
  }
}

TEST_F(GuideScreenshots, AreCurrent) {
  int compared = 0;
  for (const SessionRun& run : *runs_) {
    for (const Snapshot& snap : run.snaps) {
      const fs::path png = kPictures / (snap.name + ".png");
      const testing::RgbPicture picture = testing::ReadRgbPng(png.string());
      ASSERT_EQ(picture.error, "");
      EXPECT_EQ(picture.width, snap.width) << png;
      EXPECT_EQ(picture.height, snap.height) << png;
      EXPECT_TRUE(picture.rgb == SnapshotRgb(snap)) << png << " is out of date: run scripts/screenshots.sh";
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

// Each picture belongs to one snapshot, and no picture is left over from a
// snapshot that no session makes any more.
TEST_F(GuideScreenshots, EachPictureComesFromExactlyOneSnapshot) {
  std::map<std::string, int> made;
  for (const SessionRun& run : *runs_)
    for (const Snapshot& snap : run.snaps) ++made[snap.name];
  for (const auto& [name, count] : made) EXPECT_EQ(count, 1) << "snapshot " << name << " is made " << count << " times";

  std::set<std::string> committed;
  if (fs::is_directory(kPictures))
    for (const auto& entry : fs::directory_iterator(kPictures))
      if (entry.path().extension() == ".png") committed.insert(entry.path().stem().string());
  for (const std::string& name : committed)
    EXPECT_TRUE(made.count(name)) << "docs/screenshots/" << name << ".png is made by no session";
  for (const auto& [name, count] : made)
    EXPECT_TRUE(committed.count(name)) << "docs/screenshots/" << name << ".png is missing";
}

// The README shows every picture, and every picture it shows is made by a
// session, so that none of its images is broken or stale.
TEST_F(GuideScreenshots, ReadmeShowsEveryPictureAndNoOther) {
  const std::string readme = ReadFile(kSource / "README.md");
  ASSERT_FALSE(readme.empty());
  std::set<std::string> shown;
  const std::regex image(R"(docs/screenshots/([A-Za-z0-9_-]+)\.png)");
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), image); it != std::sregex_iterator(); ++it)
    shown.insert((*it)[1].str());
  std::set<std::string> made;
  for (const SessionRun& run : *runs_)
    for (const Snapshot& snap : run.snaps) made.insert(snap.name);
  for (const std::string& name : shown)
    EXPECT_TRUE(made.count(name)) << "the README shows " << name << ".png, which no session makes";
  for (const std::string& name : made) EXPECT_TRUE(shown.count(name)) << "the README does not show " << name << ".png";
}

// The tool answers as every command does: --help and --version on stdout
// with exit code 0, a usage error in a line and the usage with exit code 2.
TEST(ScreenshotsTool, AnswersAsEveryCommandDoes) {
  const testing::TempFolder folder;
  const auto run = [&](const std::string& args) {
    return testing::RunCommand(testing::Quote(FOUCAULT_SCREENSHOTS_BIN) + " " + args, folder.Dir());
  };
  const testing::CommandResult help = run("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: foucault-screenshots [OPTIONS] SESSIONS OUT"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
  const testing::CommandResult version = run("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("foucault-screenshots ", 0), 0u) << version.out;
  const testing::CommandResult missing = run("");
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("Usage: foucault-screenshots"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace foucault
