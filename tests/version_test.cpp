// The version the user sees comes from one place, the project's version in
// CMakeLists.txt: the replay tool's --version and the title's credit line
// must show the same one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace foucault {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Version : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/foucault-version-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    base_ = dir;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  // Runs the installed-style tool with shell-safe arguments; stdout kept.
  int Tool(const std::string& args, std::string& out) {
    const fs::path captured = base_ / "stdout";
    const std::string cmd = std::string("'") + FOUCAULT_REPLAY_BIN + "' " + args + " >'" + captured.string() + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    out = ReadFile(captured);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path base_;
};

TEST_F(Version, ToolAndTitleShowTheProjectVersion) {
  std::smatch m;
  const std::string cmake = ReadFile(fs::path(FOUCAULT_SOURCE_DIR) / "CMakeLists.txt");
  ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(foucault\s+VERSION\s+([0-9][0-9.]*))")));
  const std::string project_version = m[1].str();

  std::string printed;
  ASSERT_EQ(Tool("--version", printed), 0);
  EXPECT_EQ(printed, "foucault-replay " + project_version + "\n");

  // The title waits for its key with the credit lines on the screen; the
  // script ends there (exit 3).
  std::ofstream(base_ / "title.keys") << "{snap title}";
  std::string ignored;
  ASSERT_EQ(Tool("'" + (base_ / "title.keys").string() + "' '" + (base_ / "out").string() + "'", ignored), 3);
  const std::string title = ReadFile(base_ / "out" / "title.txt");
  ASSERT_FALSE(title.empty());
  // The version as a word of its own: 1.0.0 must not pass for 1.0.0.1 or 11.0.0.
  const std::regex shown("(^|[^0-9.])" + std::regex_replace(project_version, std::regex(R"(\.)"), R"(\.)") +
                         "($|[^0-9.])");
  EXPECT_TRUE(std::regex_search(title, shown)) << "the title does not show version " << project_version << ":\n" << title;
}

}  // namespace
}  // namespace foucault
