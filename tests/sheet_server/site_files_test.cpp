#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files.hpp"
#include "sheet_server/site_files.hpp"
#include "sheet_support.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;
using testing::WriteFile;

// A site with what a careless folder may also hold: hidden files, a file
// of another kind, links in and out of it.
class SiteFilesTest : public ::testing::Test {
 protected:
  SiteFilesTest() {
    site_ = testing::MakeSite(folder_.Dir());
    WriteFile(folder_.Dir() / "secret.js", "the user's own\n");
    WriteFile(folder_.Dir() / "secret.txt", "the user's own\n");
    WriteFile(site_ / ".hidden.js", "hidden\n");
    fs::create_directories(site_ / ".git");
    WriteFile(site_ / ".git" / "config.json", "{}\n");
    WriteFile(site_ / "notes.txt", "not a page's\n");
    fs::create_directories(site_ / "folder.js");
    fs::create_symlink(folder_.Dir() / "secret.js", site_ / "out.js");
    fs::create_symlink(folder_.Dir(), site_ / "up");
    fs::create_symlink(site_ / "sheet.js", site_ / "again.js");
    fs::create_symlink(site_ / ".hidden.js", site_ / "shown.js");
    fs::create_symlink(site_ / "notes.txt", site_ / "notes.js");
    root_ = *ChooseSiteFolder(site_.string(), {});
  }

  testing::TempFolder folder_;
  fs::path site_, root_;
};

TEST_F(SiteFilesTest, TheSheetAndItsFilesAreServedWithTheirTypes) {
  struct Case {
    const char* path;
    const char* bytes;
    const char* type;
  };
  for (const Case& c : {
           Case{"/", "<!doctype html><title>sheet</title>\n", "text/html; charset=utf-8"},
           Case{"/sheet.html", "<!doctype html><title>sheet</title>\n", "text/html; charset=utf-8"},
           Case{"/sheet.js", "export const sheet = 1;\n", "text/javascript; charset=utf-8"},
           Case{"/pictures/mask.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n", "image/svg+xml"},
           // A doubled slash names the same file; a link that stays inside
           // the site is the file it leads to.
           Case{"//sheet.js", "export const sheet = 1;\n", "text/javascript; charset=utf-8"},
           Case{"/again.js", "export const sheet = 1;\n", "text/javascript; charset=utf-8"},
       }) {
    const std::optional<SiteFile> file = ReadSiteFile(root_, c.path);
    ASSERT_TRUE(file.has_value()) << c.path;
    EXPECT_EQ(file->bytes, c.bytes) << c.path;
    EXPECT_EQ(file->content_type, c.type) << c.path;
  }
}

TEST_F(SiteFilesTest, NothingElseOfTheFileSystemIsServed) {
  for (const char* path : {
           "/../secret.js",  // above the site
           "/pictures/../../secret.js",
           "/pictures/../sheet.js",  // ".." even where it would stay inside
           "/./sheet.js",
           "/up/secret.js",  // through a link to the folder above
           "/out.js",        // a link to a file outside
           "/.hidden.js",    // hidden files and folders
           "/.git/config.json",
           "/shown.js",   // a link to a hidden file
           "/notes.txt",  // not a kind of file a page is made of
           "/notes.js",   // a link to one
           "/folder.js",  // a folder
           "/missing.js",
           "/pictures",
           "/pictures/",
           "/etc/passwd",
           "//etc/passwd",
           "/sheet.js\\..\\..\\secret.js",
           "sheet.js",  // not a path from the root
           "",
       }) {
    EXPECT_FALSE(ReadSiteFile(root_, path).has_value()) << path;
  }
  EXPECT_FALSE(ReadSiteFile(root_, std::string("/sheet.js\0.html", 15)).has_value());
}

TEST(ContentTypes, ByTheExtensionOfTheKindsOfFilesOfAPage) {
  struct Case {
    const char* name;
    const char* type;
  };
  for (const Case& c :
       {Case{"a.html", "text/html; charset=utf-8"}, Case{"a.js", "text/javascript; charset=utf-8"},
        Case{"a.mjs", "text/javascript; charset=utf-8"}, Case{"a.css", "text/css; charset=utf-8"},
        Case{"foucault.wasm", "application/wasm"}, Case{"a.png", "image/png"}, Case{"a.svg", "image/svg+xml"},
        Case{"a.json", "application/json"}, Case{"favicon.ico", "image/vnd.microsoft.icon"},
        Case{"sheet.webmanifest", "application/manifest+json"}, Case{"a.txt", ""}, Case{"a.foucault", ""},
        Case{"html", ""}, Case{".js", ""}, Case{"a.JS", ""}, Case{"a.js.bak", ""}}) {
    EXPECT_EQ(ContentTypeOf(c.name), c.type) << c.name;
  }
}

TEST_F(SiteFilesTest, TheSiteFolderIsTheOneAskedForOrTheFirstDefaultWithTheSheet) {
  const fs::path empty = folder_.Dir() / "empty";
  fs::create_directories(empty);
  EXPECT_EQ(*ChooseSiteFolder(site_.string(), {}), fs::canonical(site_));
  EXPECT_EQ(*ChooseSiteFolder("", {empty, folder_.Dir() / "missing", site_}), fs::canonical(site_));

  const Result<fs::path> asked = ChooseSiteFolder(empty.string(), {site_});
  ASSERT_FALSE(asked.ok());
  EXPECT_EQ(asked.message(),
            empty.string() + " holds no test sheet (no sheet.html); build them with: bash scripts/web.sh");
  const Result<fs::path> none = ChooseSiteFolder("", {empty, folder_.Dir() / "missing"});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.message(), "the test sheet's files are not in " + empty.string() + " or " +
                                (folder_.Dir() / "missing").string() + "; build them with: bash scripts/web.sh");
}

}  // namespace
}  // namespace foucault
