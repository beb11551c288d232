/*
 * Checks how a script's keys and barriers reach a program through the headless backend, and what
 * its snapshots hold, down to the pixels of the PNG file. Harness parses a script, feeds it to a
 * backend and collects the log lines and snapshots that come back through callbacks. The key tests
 * rest on one rule: a poll stops at a {wait} or {snap}, while a wait works through them to the
 * next key. The picture tests build a screen or a snapshot directly, write it with WritePng and
 * read it back with ReadPng, a decoder independent of the writer's row packing.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "snapshot/snapshot.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

using foucault::testing::TempFolder;

// A headless backend over a parsed script, keeping its log and snapshots.
struct Harness {
  // The callbacks hold this Harness's address, so it has to stay where it was built: a copy's
  // backend would still report to the first one.
  explicit Harness(const std::string& script, std::uint64_t step_limit = 0)
      : backend(
            Items(script), [this](const std::string& l) { log.push_back(l); },
            [this](const Snapshot& s) { snaps.push_back(s); }) {
    // 0 sets no limit, which NoStepLimitByDefault relies on.
    backend.SetStepLimit(step_limit);
  }
  static std::vector<ScriptItem> Items(const std::string& script) {
    Result<std::vector<ScriptItem>> items = ParseScript(script);
    // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. A script
    // that does not parse marks the test as failed and runs as an empty one.
    EXPECT_TRUE(items.ok()) << items.message();
    return items.ok() ? *items : std::vector<ScriptItem>{};
  }
  // log and snaps stand before backend, so they are built before the backend whose callbacks fill
  // them and destroyed after it.
  std::vector<std::string> log;
  std::vector<Snapshot> snaps;
  HeadlessBackend backend;
  ScreenState screen;  // what the waits show
};

TEST(HeadlessKeys, PollTakesTypeAheadUntilABarrier) {
  Harness h("ab{wait}c");
  EXPECT_EQ(h.backend.PollKey(), KeyText("a"));
  EXPECT_EQ(h.backend.PollKey(), KeyText("b"));
  // The barrier hides "c" from every poll, however many.
  EXPECT_EQ(h.backend.PollKey(), std::nullopt);
  EXPECT_EQ(h.backend.PollKey(), std::nullopt);
  // The wait steps over the barrier and takes the key behind it; the poll after that finds the
  // script used up and returns nullopt without throwing.
  EXPECT_EQ(h.backend.WaitKey(h.screen), KeyText("c"));
  EXPECT_EQ(h.backend.PollKey(), std::nullopt);
}

// The first wait stops as soon as it has x, so the {snap later} behind it stays in the script, and
// its log line appears with the second wait.
TEST(HeadlessKeys, WaitReturnsTheHeadKeyWithoutConsumingLaterBarriers) {
  Harness h("x{snap later}y");
  EXPECT_EQ(h.backend.WaitKey(h.screen), KeyText("x"));
  EXPECT_TRUE(h.log.empty());
  EXPECT_EQ(h.backend.WaitKey(h.screen), KeyText("y"));
  EXPECT_EQ(h.log, (std::vector<std::string>{"snap later"}));
}

TEST(HeadlessKeys, SpecialKeysComeWhole) {
  Harness h("{Up}{F12}");
  EXPECT_EQ(h.backend.PollKey(), keys::Special(keys::kUp));
  EXPECT_EQ(h.backend.WaitKey(h.screen), keys::Special(keys::kF12));
}

// One wait takes both snapshots, in script order, before it returns k. The {wait} between them
// leaves no line in the log.
TEST(HeadlessKeys, EveryBarrierAtTheHeadIsConsumedByOneWait) {
  Harness h("{snap a}{wait}{snap b}k");
  EXPECT_EQ(h.backend.WaitKey(h.screen), KeyText("k"));
  EXPECT_EQ(h.log, (std::vector<std::string>{"snap a", "snap b"}));
  ASSERT_EQ(h.snaps.size(), 2u);
  EXPECT_EQ(h.snaps[0].name, "a");
  EXPECT_EQ(h.snaps[1].name, "b");
}

// The poll neither takes the snapshot nor notices the end. The wait takes the snapshot first, then
// finds no key left, logs the end and throws, so a picture at the very end of a script is not
// lost.
TEST(HeadlessKeys, EndOfScriptIsLoggedAndThrownOnlyByAWait) {
  Harness h("{snap last}");
  EXPECT_EQ(h.backend.PollKey(), std::nullopt);
  EXPECT_TRUE(h.log.empty());
  EXPECT_THROW(h.backend.WaitKey(h.screen), EndOfScript);
  EXPECT_EQ(h.log, (std::vector<std::string>{"snap last", "end of script"}));
}

TEST(HeadlessSnapshot, IsTakenAtAKeyWaitNotAtASleep) {
  Harness h("{snap s}k");
  // The sleep shows the screen while {snap s} is next, yet leaves it alone. The K is drawn after
  // the sleep, so finding it in the picture proves that the wait took it.
  h.backend.SleepUntil(54945, h.screen);
  EXPECT_TRUE(h.log.empty());
  h.screen.Cell(1, 1) = 'K';
  EXPECT_EQ(h.backend.WaitKey(h.screen), KeyText("k"));
  EXPECT_EQ(h.log, (std::vector<std::string>{"snap s"}));
  ASSERT_EQ(h.snaps.size(), 1u);
  EXPECT_EQ(h.snaps[0].rows[0].substr(0, 2), "K ");
}

// The snapshot owns its pixels, which a change to the screen after the wait brings out. Cells
// count from 1 and rows from 0: cell (2, 3) is the third character of rows[1], behind two blanks.
TEST(HeadlessSnapshot, ShowsTheScreenTheWaitShows) {
  Harness h("{snap s}k");
  h.screen.pixels[5 * kScreenWidth + 7] = 12;
  h.screen.Cell(2, 3) = 'Q';
  EXPECT_EQ(h.backend.WaitKey(h.screen), KeyText("k"));
  // Later drawing does not reach a snapshot already taken.
  h.screen.pixels[5 * kScreenWidth + 7] = 3;
  ASSERT_EQ(h.snaps.size(), 1u);
  EXPECT_EQ(h.snaps[0].Pixel(7, 5), 12);
  EXPECT_EQ(h.snaps[0].rows[1].substr(0, 4), "  Q ");
}

// A default ScreenState is in text mode, so no ModeChanged call is needed before the first
// snapshot.
TEST(HeadlessSnapshot, OfTheStartScreenIsTheTextMode) {
  Harness h("{snap s}k");
  h.backend.WaitKey(ScreenState{});
  ASSERT_EQ(h.snaps.size(), 1u);
  EXPECT_EQ(h.snaps[0].mode, DisplayMode::kText);
  EXPECT_EQ(h.snaps[0].height, kTextHeight);
  EXPECT_EQ(h.snaps[0].rows.size(), 25u);
}

struct ToneCase {
  const char* name;
  float hz, ticks;
  std::string line;
};

class HeadlessTone : public ::testing::TestWithParam<ToneCase> {};

// The numbers are floats and the log shows the shortest text that stands for them: 0.1f gives 0.1,
// not 0.100000001, and 100000 does not turn into 1e+05. The start time, 1000 here, is not part of
// the line.
TEST_P(HeadlessTone, IsLoggedInShortestDecimals) {
  Harness h("");
  h.backend.StartTone(GetParam().hz, GetParam().ticks, 1000);
  EXPECT_EQ(h.log, (std::vector<std::string>{GetParam().line}));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessTone,
                         ::testing::Values(ToneCase{"MenuError", 500, 4, "tone 500 4"},
                                           ToneCase{"OneTick", 1000, 1, "tone 1000 1"},
                                           ToneCase{"Halves", 2.5f, 0.5f, "tone 2.5 0.5"},
                                           ToneCase{"SingleTenth", 37, 0.1f, "tone 37 0.1"},
                                           ToneCase{"LargeStaysPlain", 100000, 18.2f, "tone 100000 18.2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessBackend, ModeChangesAreLogged) {
  Harness h("");
  h.backend.ModeChanged(DisplayMode::kGraphics);
  h.backend.ModeChanged(DisplayMode::kText);
  EXPECT_EQ(h.log, (std::vector<std::string>{"mode graphics", "mode text"}));
}

TEST(HeadlessBackend, ClockIsVirtualAndMovesOnlyForwardWhenSleeping) {
  Harness h("");
  EXPECT_EQ(h.backend.NowMicros(), 0u);
  h.backend.SleepUntil(219780, h.screen);
  EXPECT_EQ(h.backend.NowMicros(), 219780u);
  // A time already past leaves the clock alone, so it stays at 219780; starting a tone does not
  // move it either.
  h.backend.SleepUntil(1000, h.screen);
  EXPECT_EQ(h.backend.NowMicros(), 219780u);
  h.backend.StartTone(500, 4, 219780);
  EXPECT_EQ(h.backend.NowMicros(), 219780u);
}

// The four different calls use up the limit of 4 and the fifth throws. The poll takes a and the
// wait takes b, so the wait does not run into the end of the script, and c is still there when the
// last poll throws.
TEST(HeadlessBackend, StepLimitCountsPollsWaitsSleepsAndTones) {
  Harness h("abc", 4);
  h.backend.PollKey();
  h.backend.WaitKey(h.screen);
  h.backend.SleepUntil(10, h.screen);
  h.backend.StartTone(500, 4, 10);
  EXPECT_THROW(h.backend.PollKey(), StepLimitExceeded);
}

TEST(HeadlessBackend, NoStepLimitByDefault) {
  Harness h("");
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(h.backend.PollKey(), std::nullopt);
}

// Snapshots ------------------------------------------------------------------

std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 continue a character: C3
  // 85 counts as one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(Snapshot, TextModeIs640By400With25Rows) {
  ScreenState screen;
  const Snapshot s = TakeSnapshot(screen, "t");
  EXPECT_EQ(s.width, 640);
  EXPECT_EQ(s.height, 400);
  EXPECT_EQ(s.pixels.size(), 640u * 400u);
  ASSERT_EQ(s.rows.size(), 25u);
  // Untouched cells hold 0 and come out as spaces, not as NUL characters.
  EXPECT_EQ(s.rows[0], std::string(80, ' '));
}

TEST(Snapshot, GraphicsModeIs640By480With30Rows) {
  ScreenState screen;
  screen.mode = DisplayMode::kGraphics;
  // The last pixel of the graphics screen: a snapshot cut to the text mode's 400 lines would lose
  // it.
  screen.pixels[479 * kScreenWidth + 639] = 9;
  const Snapshot s = TakeSnapshot(screen, "g");
  EXPECT_EQ(s.height, 480);
  EXPECT_EQ(s.Pixel(639, 479), 9);
  EXPECT_EQ(s.rows.size(), 30u);
}

TEST(Snapshot, RowsAreEightyCharactersOfUtf8) {
  ScreenState screen;
  screen.Cell(1, 1) = 0x8F;  // Å
  screen.Cell(1, 2) = 0xE0;  // α
  screen.Cell(1, 3) = 0xDB;  // █
  screen.Cell(1, 4) = 'A';
  screen.Cell(1, 80) = 0x01;  // ☺
  const Snapshot s = TakeSnapshot(screen, "u");
  // Nine bytes: two each for the first two characters, three for the block, then A and a blank.
  // The literal is split because A is a hex digit and would otherwise be read as part of \x88.
  EXPECT_EQ(s.rows[0].substr(0, 9),
            "\xC3\x85\xCE\xB1\xE2\x96\x88"
            "A ");
  EXPECT_EQ(CodePoints(s.rows[0]), 80u);
  EXPECT_EQ(s.rows[0].substr(s.rows[0].size() - 3), "\xE2\x98\xBA");
}

TEST(Snapshot, TextIsEveryRowFollowedByALineBreak) {
  ScreenState screen;
  screen.Cell(25, 80) = 'z';
  const std::string text = TakeSnapshot(screen, "x").Text();
  // All characters here take one byte, so a row is 80 bytes and its line break: 25 * 81 = 2025.
  EXPECT_EQ(text.size(), 25u * 81u);
  EXPECT_EQ(text.substr(text.size() - 2), "z\n");
  EXPECT_EQ(text[80], '\n');
}

struct LevelCase {
  int level, byte;
};

TEST(Snapshot, LevelsScaleToRoundedBytes) {
  // 31 and 32 lie on either side of a half: 125.48 goes down to 125 and 129.52 up to 130. Levels
  // 64 and 255 are held at 63 and give 255.
  const std::vector<LevelCase> cases = {{0, 0},    {1, 4},    {21, 85},  {31, 125}, {32, 130},
                                        {42, 170}, {62, 251}, {63, 255}, {64, 255}, {255, 255}};
  for (const auto& c : cases) EXPECT_EQ(LevelToByte(c.level), c.byte) << "level " << c.level;
}

// Reads a PNG back with libpng: size, bit depth, colour type, palette and the
// palette index of every pixel.
struct DecodedPng {
  int width = 0, height = 0, bit_depth = 0, colour_type = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> indices;
};

bool ReadPng(const std::string& path, DecodedPng& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error function given, libpng's own prints the message and jumps back here, so a broken
  // file ends as false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.bit_depth = png_get_bit_depth(png, info);
  out.colour_type = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &plte, &count);
  // plte points into memory that info owns, so the entries are copied before the read struct is
  // destroyed.
  out.palette.assign(plte, plte + count);
  // Has to be set before png_read_update_info, which puts it into effect. The indices are spread
  // out but not scaled: 15 stays 15.
  png_set_packing(png);  // one index per byte
  png_read_update_info(png, info);
  out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
  std::vector<png_bytep> rows(static_cast<std::size_t>(out.height));
  // The row pointers lead into out.indices, so libpng decodes straight into the result.
  for (int y = 0; y < out.height; ++y) rows[y] = &out.indices[static_cast<std::size_t>(y) * out.width];
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

TEST(SnapshotPng, RoundTripKeepsAttributesAndPalette) {
  ScreenState screen;
  screen.mode = DisplayMode::kGraphics;
  for (int y = 0; y < kGraphicsHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
  screen.palette[5] = 20 + 256 * 20 + 65536 * 20;  // a grey of level 20
  screen.palette[10] = 41 + 256 * 41 + 65536 * 41;
  // Three different levels, red in the lowest byte, show a swap of colours that the greys would
  // hide: 1, 32 and 62 become 4, 130 and 251.
  screen.palette[6] = 1 + 256 * 32 + 65536 * 62;
  const Snapshot s = TakeSnapshot(screen, "p");
  const TempFolder folder;
  const std::string path = folder.Path("p.png");
  const Status written = WritePng(s, path);
  ASSERT_TRUE(written.ok()) << written.message();

  DecodedPng png;
  ASSERT_TRUE(ReadPng(path, png));
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  EXPECT_EQ(png.bit_depth, 4);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 16u);
  const auto rgb = [&](int i) {
    return std::vector<int>{png.palette[i].red, png.palette[i].green, png.palette[i].blue};
  };
  EXPECT_EQ(rgb(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(rgb(5), (std::vector<int>{81, 81, 81}));
  EXPECT_EQ(rgb(10), (std::vector<int>{166, 166, 166}));
  EXPECT_EQ(rgb(6), (std::vector<int>{4, 130, 251}));
  // Entry 14 was not set above, so this checks a colour of the default palette.
  EXPECT_EQ(rgb(14), (std::vector<int>{255, 255, 85}));
  EXPECT_EQ(png.indices, s.pixels);
}

TEST(SnapshotPng, TextModePictureIs640By400) {
  ScreenState screen;
  // The first pixel of interest is in the last line of the text picture, so a picture cut one line
  // short would fail too.
  screen.pixels[399 * kScreenWidth + 1] = 7;
  screen.pixels[400 * kScreenWidth + 1] = 15;  // below the text screen: not shown
  const TempFolder folder;
  const std::string path = folder.Path("t.png");
  const Status written = WritePng(TakeSnapshot(screen, "t"), path);
  ASSERT_TRUE(written.ok()) << written.message();
  DecodedPng png;
  ASSERT_TRUE(ReadPng(path, png));
  EXPECT_EQ(png.height, 400);
  EXPECT_EQ(png.indices[399 * 640 + 1], 7);
  EXPECT_EQ(png.indices[399 * 640 + 0], 0);
}

// Rows are packed eight pixels at a time with the rest one pair at a time,
// and an odd width ends in half a byte: each width from one pixel to two
// words and a bit keeps every pixel, and the bits above an attribute's four
// are not written.
class SnapshotPngWidth : public ::testing::TestWithParam<int> {};

TEST_P(SnapshotPngWidth, KeepsEveryPixelOfEveryRow) {
  Snapshot s;
  s.name = "w";
  s.width = GetParam();
  s.height = 3;
  std::vector<std::uint8_t> expected;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      // Neighbours differ by 5, so swapped halves of a byte show, and the three rows start with 3,
      // 14 and 9, so a repeated or misplaced row shows.
      const int attribute = (x * 5 + y * 11 + 3) % 16;
      // Puts 0, 1 or 2 into the bits above the attribute. At x = 1, y = 0 the attribute is 8 and
      // the pixel 0x18; the file must give back 8.
      s.pixels.push_back(static_cast<std::uint8_t>(attribute | ((x + y) % 3) << 4));
      expected.push_back(static_cast<std::uint8_t>(attribute));
    }
  }
  const TempFolder folder;
  const std::string path = folder.Path("w.png");
  const Status written = WritePng(s, path);
  ASSERT_TRUE(written.ok()) << written.message();
  DecodedPng png;
  ASSERT_TRUE(ReadPng(path, png));
  EXPECT_EQ(png.width, s.width);
  EXPECT_EQ(png.height, 3);
  EXPECT_EQ(png.indices, expected);
}

// Range leaves out its end, so the widths are 1 to 17. Width 15 takes all three paths of the
// packing: one word, three pairs and a single pixel.
INSTANTIATE_TEST_SUITE_P(OneToSeventeenPixels, SnapshotPngWidth, ::testing::Range(1, 18),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "_pixels";
                         });

TEST(SnapshotPng, UnwritablePathIsAnErrorWithAReason) {
  ScreenState screen;
  // The snapshot itself is valid, so WritePng gets past its size check and fails at opening the
  // file.
  const Status written = WritePng(TakeSnapshot(screen, "x"), "/nonexistent-folder/x.png");
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.message().find("/nonexistent-folder/x.png"), std::string::npos) << written.message();
}

}  // namespace
}  // namespace foucault
