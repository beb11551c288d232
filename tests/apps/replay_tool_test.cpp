// foucault-replay run as a process, the way scripts and users run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "command.hpp"
#include "flow_helpers.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;

using testing::kToMenu;
using testing::Lines;
using testing::Quote;
using testing::ReadFile;

// A fresh folder under /tmp for one test, removed afterwards.
class ReplayTool : public ::testing::Test {
 protected:
  fs::path WriteScript(const std::string& text, const std::string& leaf = "script.txt") {
    fs::path p = base_ / leaf;
    testing::WriteFile(p, text);
    return p;
  }

  // Runs the tool with `args` (already quoted), stdin from `stdin_file` if
  // given; returns its exit status and keeps its stdout and stderr.
  int Run(const std::string& args, const std::string& stdin_file = "") {
    const testing::CommandResult r = testing::RunCommand(Quote(FOUCAULT_REPLAY_BIN) + " " + args, base_, stdin_file);
    stdout_ = r.out;
    stderr_ = r.err;
    return r.code;
  }

  int Replay(const std::string& script, const fs::path& outdir) {
    return Run(Quote(WriteScript(script)) + " " + Quote(outdir));
  }

  // Everything in the test folder but the script files written by the test.
  [[nodiscard]] std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(base_)) {
      const std::string rel = fs::relative(e.path(), base_).string();
      if (rel.rfind("script", 0) != 0) names.push_back(rel);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempFolder folder_;
  const fs::path base_ = folder_.Dir();
  std::string stdout_, stderr_;
};

TEST_F(ReplayTool, EndOfScriptExits3AfterWritingTheSnapshot) {
  const fs::path out = base_ / "out";
  EXPECT_EQ(Replay("{snap start}", out), 3);
  EXPECT_EQ(ReadFile(out / "log.txt"), "snap start\nend of script\n");
  EXPECT_TRUE(stderr_.empty()) << stderr_;
  // The program starts on the 80 x 25 text screen.
  const auto rows = Lines(ReadFile(out / "start.txt"));
  EXPECT_EQ(rows.size(), 25u);
  const std::string png = ReadFile(out / "start.png");
  ASSERT_GE(png.size(), 26u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // IHDR: width and height big-endian at 16 and 20, bit depth 4, palette.
  const auto u32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(u32(16), 640u);
  EXPECT_EQ(u32(20), 400u);
  EXPECT_EQ(png[24], 4);
  EXPECT_EQ(png[25], 3);
}

TEST_F(ReplayTool, EmptyScriptEndsAtTheFirstWait) {
  EXPECT_EQ(Replay("", base_ / "out"), 3);
  EXPECT_EQ(ReadFile(base_ / "out" / "log.txt"), "end of script\n");
}

TEST_F(ReplayTool, ProgramEndingByItselfGivesItsExitCodeLast) {
  const fs::path out = base_ / "out";
  EXPECT_EQ(Replay(kToMenu + "{snap menu}5", out), 0);
  const auto log = Lines(ReadFile(out / "log.txt"));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "mode graphics");
  EXPECT_EQ(log[log.size() - 2], "mode text");
  EXPECT_EQ(log.back(), "exit 0");
  EXPECT_EQ(std::count(log.begin(), log.end(), "snap menu"), 1);
  // The menu is on the graphics screen: 30 rows of 80 characters.
  const auto rows = Lines(ReadFile(out / "menu.txt"));
  ASSERT_EQ(rows.size(), 30u);
  for (const auto& r : rows) EXPECT_EQ(r.size(), 80u);
}

TEST_F(ReplayTool, ScriptFromStandardInputIsTheSame) {
  const fs::path script = WriteScript("{snap a}x{snap b}");
  EXPECT_EQ(Run("- " + Quote(base_ / "out"), script.string()), 3);
  EXPECT_EQ(ReadFile(base_ / "out" / "log.txt").substr(0, 7), "snap a\n");
  EXPECT_TRUE(fs::exists(base_ / "out" / "a.png"));
  EXPECT_TRUE(fs::exists(base_ / "out" / "b.txt"));
}

TEST_F(ReplayTool, MissingOutputFoldersAreCreated) {
  EXPECT_EQ(Replay("", base_ / "a" / "b" / "c"), 3);
  EXPECT_TRUE(fs::exists(base_ / "a" / "b" / "c" / "log.txt"));
}

TEST_F(ReplayTool, ExistingOutputFolderIsReused) {
  fs::create_directory(base_ / "out");
  std::ofstream(base_ / "out" / "log.txt") << "old\n";
  EXPECT_EQ(Replay("", base_ / "out"), 3);
  EXPECT_EQ(ReadFile(base_ / "out" / "log.txt"), "end of script\n");
}

// The version comes from one place, the project's version in CMakeLists.txt:
// --version and the title's credit line show the same one.
TEST_F(ReplayTool, VersionAndTitleShowTheProjectVersion) {
  std::smatch m;
  const std::string cmake = ReadFile(fs::path(FOUCAULT_SOURCE_DIR) / "CMakeLists.txt");
  ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(foucault\s+VERSION\s+([0-9][0-9.]*))")));
  const std::string project_version = m[1].str();

  EXPECT_EQ(Run("--version"), 0);
  EXPECT_EQ(stdout_, "foucault-replay " + project_version + "\n");

  // The title waits for its key with the credit lines on the screen; the
  // script ends there (exit 3).
  ASSERT_EQ(Replay("{snap title}", base_ / "out"), 3);
  const std::string title = ReadFile(base_ / "out" / "title.txt");
  ASSERT_FALSE(title.empty());
  // The version as a word of its own: 1.0.0 must not pass for 1.0.0.1 or 11.0.0.
  const std::regex shown("(^|[^0-9.])" + std::regex_replace(project_version, std::regex(R"(\.)"), R"(\.)") +
                         "($|[^0-9.])");
  EXPECT_TRUE(std::regex_search(title, shown)) << "the title does not show version " << project_version << ":\n"
                                               << title;
}

struct UnusableCase {
  const char* name;
  std::string script;  // written to script.txt unless `args` is given
  std::string args;    // relative to the test folder: "@" is replaced by it
  std::string reason;  // part of the one line on stderr
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class ReplayToolUnusable : public ReplayTool, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(ReplayToolUnusable, Exits2WithOneLineAndWritesNothing) {
  const UnusableCase& c = GetParam();
  std::string args = c.args;
  if (args.empty()) {
    WriteScript(c.script);
    args = "@/script.txt @/out";
  }
  // Fixtures some cases need: a plain file where a folder would go.
  std::ofstream(base_ / "script-file") << "x";
  for (std::size_t at; (at = args.find('@')) != std::string::npos;) args.replace(at, 1, base_.string());
  EXPECT_EQ(Run(args), 2);
  EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << stderr_;
  EXPECT_EQ(stderr_.rfind("foucault-replay: ", 0), 0u) << stderr_;
  EXPECT_NE(stderr_.find(c.reason), std::string::npos) << stderr_;
  EXPECT_EQ(Written(), std::vector<std::string>{}) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayToolUnusable,
    ::testing::Values(UnusableCase{"UnknownToken", "x{Bogus}", "", "unknown token {Bogus}"},
                      UnusableCase{"UnclosedToken", "x{Enter", "", "unclosed"},
                      UnusableCase{"SnapNameWithSlash", "{snap a/b}", "", "bad snapshot name"},
                      UnusableCase{"SnapNameEscapingTheFolder", "{snap ../../x}", "", "bad snapshot name"},
                      UnusableCase{"SnapNameDotDot", "{snap ..}", "", "bad snapshot name"},
                      UnusableCase{"SnapNameEmpty", "{snap }", "", "bad snapshot name"},
                      UnusableCase{"SnapNameWithBlank", "{snap x y}", "", "bad snapshot name"},
                      UnusableCase{"SnapNamedLikeTheLog", "{snap log}", "", "taken by the event log"},
                      UnusableCase{"BadSnapAfterGoodOnes", "{snap ok}x{snap no!}", "", "bad snapshot name"},
                      UnusableCase{"MissingScript", "", "@/script-none @/out", "cannot read the script"},
                      UnusableCase{"ScriptIsAFolder", "", "@ @/out", "cannot read the script"},
                      UnusableCase{"OutdirIsAFile", "", "@/script-file @/script-file", "not a folder"},
                      UnusableCase{"OutdirBelowAFile", "", "@/script-file @/script-file/out", "cannot"},
                      UnusableCase{"OutdirNameTooLong", "", "@/script-file @/new/" + std::string(300, 'n'),
                                   "cannot create"},
                      UnusableCase{"NoArguments", "", " ", "usage"},
                      UnusableCase{"ThreeArguments", "", "@/script-file @/out extra", "usage"}),
    [](const auto& info) { return std::string(info.param.name); });

// A key typed ahead after the scale's Enter is thrown away before the menu;
// the tool says where it stands in the script, and log.txt is as without it.
TEST_F(ReplayTool, SaysWhereAKeyWasThrownAway) {
  const std::string script = testing::kToScaleEnter + "\n7{wait}5";
  EXPECT_EQ(Replay(script, base_ / "thrown"), 0);
  const int line = 2, column = 1;
  EXPECT_EQ(stderr_, "foucault-replay: line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": the key 7, typed ahead after the scale, was thrown away before the menu (a {wait} "
                         "before it keeps it)\n");
  EXPECT_EQ(Replay(testing::kToScaleEnter + "\n{wait}5", base_ / "kept"), 0);
  EXPECT_EQ(stderr_, "");
  EXPECT_EQ(ReadFile(base_ / "thrown" / "log.txt"), ReadFile(base_ / "kept" / "log.txt"));
}

// --help and -h answer on stdout with exit code 0; a bad option is one line.
TEST_F(ReplayTool, HelpAndUsage) {
  for (const char* flag : {"--help", "-h"}) {
    EXPECT_EQ(Run(flag), 0) << flag;
    EXPECT_NE(stdout_.find("Usage: foucault-replay [OPTIONS] SCRIPT OUTDIR"), std::string::npos) << stdout_;
    EXPECT_NE(stdout_.find("--log"), std::string::npos) << stdout_;
    EXPECT_EQ(stderr_, "");
  }
  EXPECT_EQ(Run("--bogus a b"), 2);
  EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << stderr_;
  EXPECT_NE(stderr_.find("--bogus"), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("usage: foucault-replay"), std::string::npos) << stderr_;
}

}  // namespace
}  // namespace foucault
