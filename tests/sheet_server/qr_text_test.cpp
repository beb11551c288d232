#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.hpp"
#include "sheet_server/qr_text.hpp"

namespace foucault {
namespace {

// The modules the half blocks draw, light as true, row by row; the rows of
// one text line are its upper and lower halves.
std::vector<std::vector<bool>> Modules(const std::string& text) {
  std::vector<std::vector<bool>> rows;
  for (const std::string& line : testing::Lines(text)) {
    std::vector<bool> top, bottom;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == ' ') {
        top.push_back(false);
        bottom.push_back(false);
        ++i;
        continue;
      }
      const std::string glyph = line.substr(i, 3);
      EXPECT_TRUE(glyph == "\u2588" || glyph == "\u2580" || glyph == "\u2584") << "at " << i << " of " << line;
      top.push_back(glyph != "\u2584");
      bottom.push_back(glyph != "\u2580");
      i += 3;
    }
    rows.push_back(top);
    rows.push_back(bottom);
  }
  return rows;
}

// An address of the length the server prints: 64 bytes, which the QR
// code's capacity table puts in version 5 at error correction M (version 4
// holds 62), 37 modules a side.
const std::string kAddress = "http://192.168.1.200:4567/?token=0123456789abcdef0123456789abcde";

TEST(QrText, TheCodeOfTheAddressWithItsQuietZone) {
  ASSERT_EQ(kAddress.size(), 64u);
  const Result<std::string> text = QrText(kAddress, false);
  ASSERT_TRUE(text.ok());
  const auto modules = Modules(*text);
  const int side = 37 + 8;
  ASSERT_EQ(testing::Lines(*text).size(), static_cast<std::size_t>((side + 1) / 2));
  ASSERT_GE(modules.size(), static_cast<std::size_t>(side));
  for (int r = 0; r < side; ++r) ASSERT_EQ(modules[r].size(), static_cast<std::size_t>(side)) << r;
  // The quiet zone: four light modules all round.
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      if (r < 4 || c < 4 || r >= side - 4 || c >= side - 4) {
        EXPECT_TRUE(modules[r][c]) << r << "," << c;
      }
    }
  }
  // The three finder patterns: a dark ring of 7, a light ring, a dark 3 x 3
  // middle, and a light separator towards the code.
  for (const auto& [top, left] : {std::pair{4, 4}, std::pair{4, side - 11}, std::pair{side - 11, 4}}) {
    for (int r = -1; r <= 7; ++r) {
      for (int c = -1; c <= 7; ++c) {
        const int ring = std::max(std::abs(2 * r - 6), std::abs(2 * c - 6)) / 2;  // 0 in the middle .. 4 outside
        const bool dark = ring == 3 || ring <= 1;
        EXPECT_EQ(modules[top + r][left + c], !dark) << "finder at " << top << "," << left << ": " << r << "," << c;
      }
    }
  }
  // The timing patterns between them, dark on the even modules.
  for (int i = 8; i <= 37 - 9; ++i) {
    EXPECT_EQ(modules[4 + 6][4 + i], i % 2 == 1) << i;
    EXPECT_EQ(modules[4 + i][4 + 6], i % 2 == 1) << i;
  }
}

TEST(QrText, ColoursSetTheGroundOfEachLine) {
  const Result<std::string> plain = QrText(kAddress, false);
  const Result<std::string> coloured = QrText(kAddress, true);
  ASSERT_TRUE(plain.ok() && coloured.ok());
  const auto lines = testing::Lines(*coloured);
  const auto plain_lines = testing::Lines(*plain);
  ASSERT_EQ(lines.size(), plain_lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], "\x1b[97;40m" + plain_lines[i] + "\x1b[0m");
}

}  // namespace
}  // namespace foucault
