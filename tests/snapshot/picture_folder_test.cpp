// Where a picture of the window goes and what it is called.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "files.hpp"
#include "result_text.hpp"
#include "snapshot/picture_folder.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;

// One text of a user-dirs.dirs file and the folder it should give; nullopt means the text gives
// none. `name` becomes part of the test's name, so it must be unique and hold only letters and
// digits.
struct XdgCase {
  const char* name;
  std::string text;
  std::optional<std::string> folder;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const XdgCase& c, std::ostream* os) { *os << c.name; }

class XdgPicturesDirTest : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgPicturesDirTest, ReadsTheFolderTheFileNames) {
  const auto found = XdgPicturesDir(GetParam().text, "/home/ann");
  // Stops the test when only one side has a value; otherwise a folder found for a nullopt case
  // would lead to dereferencing an empty optional below.
  ASSERT_EQ(found.has_value(), GetParam().folder.has_value());
  if (found) {
    EXPECT_EQ(found->string(), *GetParam().folder);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, XdgPicturesDirTest,
    ::testing::Values(
        XdgCase{"UnderHome", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                "/home/ann/Bilder"},
        XdgCase{"Absolute", "XDG_PICTURES_DIR=\"/data/photos\"\n", "/data/photos"},
        XdgCase{"HomeItself", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann"},
        XdgCase{"CommentsAndIndentAndCarriageReturns",
                "# written by xdg-user-dirs-update\n  XDG_PICTURES_DIR=\"$HOME/Pics\"\r\n", "/home/ann/Pics"},
        XdgCase{"TheLastLineCounts", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/ann/B"},
        XdgCase{"CommentedOut", "#XDG_PICTURES_DIR=\"$HOME/Pics\"\n", std::nullopt},
        XdgCase{"Unquoted", "XDG_PICTURES_DIR=$HOME/Pics\n", std::nullopt},
        // Nothing but $HOME is expanded: no shell ever sees the value.
        XdgCase{"OtherVariables", "XDG_PICTURES_DIR=\"$USER/Pics\"\n", std::nullopt},
        XdgCase{"CommandSubstitution", "XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", std::nullopt},
        XdgCase{"Relative", "XDG_PICTURES_DIR=\"Pics\"\n", std::nullopt}, XdgCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder: the one user-dirs.dirs names when it is there, else
// ~/Pictures when it is there, else the current folder.
TEST(PicturesFolder, FallsBackFromTheUsersSettingToPicturesToHere) {
  testing::TempFolder home;
  std::map<std::string, std::string> vars = {{"HOME", home.Dir().string()}};
  // Holds `vars` by reference, so each change to the map below shows in the next call; a name not
  // in the map counts as an unset variable.
  const auto env = [&](const char* name) -> std::optional<std::string> {
    const auto at = vars.find(name);
    if (at == vars.end()) return std::nullopt;
    return at->second;
  };
  EXPECT_EQ(PicturesFolder(env), fs::path("."));
  fs::create_directory(home.Dir() / "Pictures");
  EXPECT_EQ(PicturesFolder(env), home.Dir() / "Pictures");
  fs::create_directories(home.Dir() / ".config");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next call reads it.
  std::ofstream(home.Dir() / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(PicturesFolder(env), home.Dir() / "Pictures") << "a folder that is not there is not taken";
  fs::create_directory(home.Dir() / "Bilder");
  EXPECT_EQ(PicturesFolder(env), home.Dir() / "Bilder");
  // XDG_CONFIG_HOME moves the settings elsewhere.
  fs::create_directories(home.Dir() / "conf");
  // The folder conf holds no user-dirs.dirs, so the setting under .config no longer counts, though
  // Bilder exists: the answer falls back to Pictures.
  vars["XDG_CONFIG_HOME"] = (home.Dir() / "conf").string();
  EXPECT_EQ(PicturesFolder(env), home.Dir() / "Pictures");
  vars.erase("HOME");
  vars.erase("XDG_CONFIG_HOME");
  EXPECT_EQ(PicturesFolder(env), fs::path("."));
}

TEST(PictureFileName, DateAndTimeThenTheNumberOfTheSecond) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 11 is December and the name begins
  // 20261231.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(PictureFileName(t, 1), "foucault-20261231-090507.png");
  EXPECT_EQ(PictureFileName(t, 2), "foucault-20261231-090507-2.png");
  EXPECT_EQ(PictureFileName(t, 12), "foucault-20261231-090507-12.png");
}

// Pictures of one second get -2, -3 ...; none replaces a file already there;
// a picture that cannot be written leaves no empty file behind.
TEST(SavePicture, NeverReplacesAFileAndCleansUpAfterAFailure) {
  testing::TempFolder folder;
  // One fixed time for every save, so that the names collide and the numbering has to act.
  const std::time_t moment = 1798700000;
  // Makes a writer that owns a copy of its text, since the returned lambda outlives the parameter.
  // It reports success even if the stream failed to open.
  const auto write = [](const std::string& text) {
    return [text](const std::string& path) -> Status {
      std::ofstream(path, std::ios::binary) << text;
      return {};
    };
  };
  const Result<fs::path> first = SavePicture(folder.Dir(), moment, write("first"));
  const Result<fs::path> second = SavePicture(folder.Dir(), moment, write("second"));
  ASSERT_EQ(testing::MessageOf(first), "");
  ASSERT_EQ(testing::MessageOf(second), "");
  EXPECT_NE(*first, *second);
  // The stem "foucault-" plus 8 date digits, a dash and 6 time digits is 24 characters in any time
  // zone, so only the suffix is compared.
  EXPECT_EQ(second->filename().string().substr(24), "-2.png");
  EXPECT_EQ(testing::ReadFile(*first), "first");

  // This writer never touches its path, so a third file in the folder could only come from
  // SavePicture itself; the count of 2 rules that out.
  const Result<fs::path> failed =
      SavePicture(folder.Dir(), moment, [](const std::string&) -> Status { return Error("disk full"); });
  EXPECT_EQ(testing::MessageOf(failed), "disk full");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir()), fs::directory_iterator()), 2);
  // The writer would return success here, so the error has to come from SavePicture's own handling
  // of the missing folder.
  const Result<fs::path> nowhere = SavePicture(folder.Dir() / "missing", moment, write("x"));
  EXPECT_NE(testing::MessageOf(nowhere).find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace foucault
