// The README's report section must show what its commands make now: the
// chart and the mask are made again from docs/examples/mirror.foucault and
// compared as pixels with the committed pictures (after an intended change,
// scripts/screenshots.sh makes them anew), and the texts it quotes are the
// command's output.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "report_command_support.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;

// The build must define FOUCAULT_SOURCE_DIR as a string. Building each path from it makes the
// tests independent of the folder they are run in. This constant stands first because the ones
// below are built from it, and constants of one source file are set up in the order they are
// written.
const fs::path kSource = FOUCAULT_SOURCE_DIR;
const std::string kLog = (kSource / "docs" / "examples" / "mirror.foucault").string();
const fs::path kPictures = kSource / "docs" / "pictures";

// The ASSERT lines leave only this helper, not the test that called it, so callers make it their
// last step. The comparison is exact: a single pixel that differs by one level in one colour
// fails.
void ExpectSamePicture(const std::string& made, const fs::path& committed) {
  const testing::Raster now = testing::ReadPng(made);
  const testing::Raster then = testing::ReadPng(committed.string());
  // A width of 0 means there is no picture to compare. Both widths are checked first, since two
  // empty rasters would agree in width, height and pixels and so pass.
  ASSERT_GT(then.width, 0) << committed << " is missing: run scripts/screenshots.sh";
  ASSERT_GT(now.width, 0) << made;
  EXPECT_EQ(now.width, then.width) << committed;
  EXPECT_EQ(now.height, then.height) << committed;
  // Comparing inside EXPECT_TRUE keeps a failure short, where EXPECT_EQ would try to print the
  // pixel data of both pictures.
  EXPECT_TRUE(now.rgb == then.rgb) << committed << " is out of date: run scripts/screenshots.sh";
}

// A picture of the README and the command that makes it.
struct GuidePicture {
  // The name without its extension. It names the picture made, the committed one and, with its
  // hyphens replaced, the test.
  const char* name;
  std::vector<std::string> arguments;  // FILE stands for the picture made
};

class ReportGuidePicture : public ::testing::TestWithParam<GuidePicture> {};

TEST_P(ReportGuidePicture, IsCurrent) {
  testing::TempFolder folder;
  const std::string png = folder.Path(std::string(GetParam().name) + ".png");
  // A copy, because the parameter is const and the path of the temporary folder is known only
  // while the test runs.
  std::vector<std::string> arguments = GetParam().arguments;
  // Only an argument that is exactly FILE is replaced; one that merely contains the word is passed
  // on as it stands.
  for (std::string& a : arguments)
    if (a == "FILE") a = png;
  const testing::CommandResult r = testing::Report(arguments, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  ExpectSamePicture(png, kPictures / (std::string(GetParam().name) + ".png"));
}

const std::string kWrongSense = (kSource / "docs" / "examples" / "wrong-sense.foucault").string();

// The commands must stay those that made the committed pictures, since any other option may change
// pixels. The wrong-sense command names no test and so leaves that choice to the command.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ReportGuidePicture,
    ::testing::Values(
        GuidePicture{"mirror-plot",
                     {"--plot", "FILE", "--test", "2", "--test", "3", "--test", "4", "--average", "5-7", kLog}},
        GuidePicture{"mirror-foucault", {"simulate", kLog, "--test", "7", "--view", "foucault", "-o", "FILE"}},
        GuidePicture{"mirror-ronchi", {"simulate", kLog, "--test", "7", "--view", "ronchi", "-o", "FILE"}},
        GuidePicture{"mirror-star", {"simulate", kLog, "--test", "7", "--view", "star", "-o", "FILE"}},
        GuidePicture{"wrong-sense-foucault", {"simulate", kWrongSense, "--view", "foucault", "-o", "FILE"}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here, so mirror-plot becomes
      // mirror_plot. The results must also differ from each other.
      std::string name = info.param.name;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

TEST(ReportGuide, MaskIsCurrent) {
  if (const std::string why = testing::MissingTool("pdftoppm", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  testing::TempFolder folder;
  const std::string pdf = folder.Path("mirror-mask.pdf");
  const testing::CommandResult r = testing::Report({"mask", kLog, "--paper", "a3", "-o", pdf}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  // With -singlefile, pdftoppm adds .png to the name it is given and no page number, hence the
  // output name without an extension. The resolution sets the width and height in pixels, so it
  // has to be the one the committed picture was made with.
  ASSERT_EQ(testing::RunTool({"pdftoppm", "-r", "50", "-png", "-singlefile", pdf, folder.Path("mirror-mask")}), 0);
  ExpectSamePicture(folder.Path("mirror-mask.png"), kPictures / "mirror-mask.png");
}

TEST(ReportGuide, ReadmeShowsEachPictureAndNoOther) {
  const std::string readme = testing::ReadFile((kSource / "README.md").string());
  std::set<std::string> shown, committed;
  const std::regex image(R"(docs/pictures/([A-Za-z0-9_-]+\.png))");
  // Group 1 is the file name without its folder, the same form the folder listing below gives. The
  // set lets the README mention a picture more than once.
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), image); it != std::sregex_iterator(); ++it)
    shown.insert((*it)[1].str());
  for (const auto& e : fs::directory_iterator(kPictures))
    if (e.path().extension() == ".png") committed.insert(e.path().filename().string());
  // The list is written out so that a picture dropped from both the README and the folder is still
  // noticed; comparing only those two would pass.
  EXPECT_EQ(shown, (std::set<std::string>{"mirror-foucault.png", "mirror-mask.png", "mirror-plot.png",
                                          "mirror-ronchi.png", "mirror-star.png", "wrong-sense-foucault.png"}));
  EXPECT_EQ(committed, shown);
}

// Each text the README quotes is what its command prints: the whole of one
// test and of the history, and of the average its zones and its spread.
TEST(ReportGuide, QuotesWhatTheCommandsPrint) {
  const std::string readme = testing::ReadFile((kSource / "README.md").string());
  testing::TempFolder folder;
  // This lambda returns a value, so it cannot use ASSERT, which returns nothing. After a failed
  // command the test goes on with whatever was printed.
  auto output = [&](const std::vector<std::string>& args) {
    const testing::CommandResult r = testing::Report(args, folder);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  };
  // Gives back the newline that ends each line, and stops at the end of the list if fewer lines
  // are left than asked for.
  auto lines = [](const std::vector<std::string>& all, std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t i = from; i < from + count && i < all.size(); ++i) text += all[i] + "\n";
    return text;
  };
  const std::string average = output({"--average", "5-7", "--test", "7", kLog});
  // The command also prints test 7, so the average's part is cut out from its heading onwards
  // before its lines are counted.
  const std::size_t start = average.find("average of tests");
  ASSERT_NE(start, std::string::npos);
  const std::vector<std::string> mean = testing::Lines(average.substr(start));
  // The first 8 and the last 6 lines are quoted, 14 together. With at least 15 they cannot
  // overlap, and the unsigned subtraction of 6 below cannot wrap round.
  ASSERT_GT(mean.size(), 14u);
  const std::string quoted[] = {output({"--test", "7", kLog}), output({"--history", "--average", "5-7", kLog}),
                                lines(mean, 0, 8), lines(mean, mean.size() - 6, 6)};
  // The search includes the opening and closing fences, so a quote must fill its block exactly:
  // one more or one missing line in the README fails.
  for (const std::string& text : quoted)
    EXPECT_NE(readme.find("```text\n" + text + "```\n"), std::string::npos) << "the README does not show:\n" << text;
}

}  // namespace
}  // namespace foucault
