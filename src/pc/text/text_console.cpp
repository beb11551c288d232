// Printing on the text grid. The same grid of 8 x 16 cells lies over the
// text mode (25 rows, the top 400 pixel rows) and the graphics mode (30 rows):
// a character is kept in its cell and painted into the shared framebuffer,
// glyph in the text colour on black, so text printed over a picture replaces
// the pixels of its cells.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "pc/font.hpp"
#include "pc/graphics/graphics_surface.hpp"
#include "pc/text/text_console.hpp"

namespace foucault {

namespace {
// The column the cursor stands in after writing column 80: the next character
// goes to the next row first, a line end just goes there.
constexpr int kPendingWrap = kColumns + 1;

// For each bit pattern of a glyph row, its 8 pixels as bytes in screen order
// (leftmost pixel from the top bit): 0xFF where the glyph inks, 0 elsewhere,
// so a cell's row is painted with one store.
constexpr std::array<std::uint64_t, 256> MakeGlyphRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      if (!(bits & (0x80 >> x))) continue;
      // Pixel x is byte x of the store in memory.
      const int byte = std::endian::native == std::endian::little ? x : kCellWidth - 1 - x;
      mask |= std::uint64_t{0xFF} << (8 * byte);
    }
    masks[static_cast<std::size_t>(bits)] = mask;
  }
  return masks;
}
constexpr std::array<std::uint64_t, 256> kGlyphRowMasks = MakeGlyphRowMasks();

// Writes `chars` into the cells of one row from `col` on (they must fit) and
// paints them, one pixel row of the whole run at a time.
void PaintCells(ScreenState& screen, int row, int col, std::string_view chars) {
  const std::size_t n = chars.size();
  std::memcpy(&screen.Cell(row, col), chars.data(), n);
  std::array<const std::uint8_t*, kColumns> glyphs;
  for (std::size_t i = 0; i < n; ++i) glyphs[i] = Glyph(static_cast<std::uint8_t>(chars[i]));
  // Every byte of the colour; a glyph row's mask keeps the ones it inks.
  const std::uint64_t ink = std::uint64_t{static_cast<std::uint8_t>(screen.text_colour)} * 0x0101010101010101u;
  std::uint8_t* line = &screen.pixels[static_cast<std::size_t>(row - 1) * kCellHeight * kScreenWidth +
                                      static_cast<std::size_t>(col - 1) * kCellWidth];
  for (int y = 0; y < kCellHeight; ++y, line += kScreenWidth) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t pixels = kGlyphRowMasks[glyphs[i][y]] & ink;
      std::memcpy(line + i * kCellWidth, &pixels, sizeof pixels);
    }
  }
}

// Prints `text` as one PutChar per character would: `put` prints the first
// character of each row (wrapping, scrolling and holding the cursor on the
// grid as PutChar does), and the rest of the row is painted in one go.
template <typename Put>
void PutRun(ScreenState& screen, std::string_view text, Put put) {
  while (!text.empty()) {
    put(static_cast<unsigned char>(text.front()));
    text.remove_prefix(1);
    const std::size_t room = static_cast<std::size_t>(std::max(0, kColumns + 1 - screen.cursor_col));
    const std::string_view here = text.substr(0, room);
    if (here.empty()) continue;
    PaintCells(screen, screen.cursor_row, screen.cursor_col, here);
    screen.cursor_col += static_cast<int>(here.size());
    text.remove_prefix(here.size());
  }
}

constexpr std::string_view kBlankRow =
    "                                                                                ";
static_assert(kBlankRow.size() == kColumns);
}  // namespace

TextConsole::TextConsole(ScreenState& screen, Backend& backend) : screen_(screen), backend_(backend) {}

void TextConsole::Locate(std::optional<int> row, std::optional<int> col) {
  if (row) screen_.cursor_row = *row;
  if (col) screen_.cursor_col = *col;
  screen_.cursor_row = std::clamp(screen_.cursor_row, 1, screen_.Rows());
  screen_.cursor_col = std::clamp(screen_.cursor_col, 1, kColumns);
}

void TextConsole::SetColour(int colour) {
  // Only attributes of the 16-colour palette can be painted.
  if (colour >= 0 && colour <= 15) screen_.text_colour = colour;
}

int TextConsole::Colour() const { return screen_.text_colour; }

void TextConsole::ClearScreen() {
  screen_.cells.fill(0);
  std::fill_n(screen_.pixels.begin(), kScreenWidth * screen_.Height(), std::uint8_t{0});
  screen_.cursor_row = 1;
  screen_.cursor_col = 1;
  ResetPen(screen_);
}

void TextConsole::PrintText(std::string_view text, bool line_end) {
  // An item that does not fit into the rest of the row starts a new one,
  // unless it would not fit on any row anyway (then it simply wraps).
  const int room = kColumns + 1 - screen_.cursor_col;
  if (screen_.cursor_col != 1 && static_cast<int>(text.size()) > room) LineEnd();
  PutRun(screen_, text, [this](unsigned char c) { PutChar(c); });
  if (line_end) LineEnd();
}

void TextConsole::LineEnd() {
  const int last = screen_.Rows();
  if (screen_.cursor_row >= last - 1) {
    ScrollUp();
  } else {
    ++screen_.cursor_row;
  }
  screen_.cursor_col = 1;
}

void TextConsole::PrintNumber(float x, bool line_end) { PrintText(NumberText(x) + " ", line_end); }

void TextConsole::PrintBare(float x) { PrintText(BareNumberText(x), true); }

void TextConsole::PrintFormatted(std::string_view format, float x, bool line_end) {
  PrintText(FormatNumber(format, x), line_end);
}

void TextConsole::Tab(int n) {
  n = std::clamp(n, 1, kColumns);
  if (screen_.cursor_col > n) LineEnd();
  while (screen_.cursor_col < n) PutChar(' ');
}

void TextConsole::Spaces(int n) {
  for (; n > 0; n -= kColumns) {
    PutRun(screen_, kBlankRow.substr(0, static_cast<std::size_t>(std::min(n, kColumns))),
           [this](unsigned char c) { PutChar(c); });
  }
}

void TextConsole::TypeFirst(const std::vector<KeyText>& keys) { typed_.insert(typed_.end(), keys.begin(), keys.end()); }

KeyText TextConsole::PollKey() {
  if (!typed_.empty()) return WaitKey();
  return backend_.PollKey().value_or(KeyText{});
}

KeyText TextConsole::WaitKey() {
  if (!typed_.empty()) {
    KeyText key = std::move(typed_.front());
    typed_.pop_front();
    return key;
  }
  return backend_.WaitKey(screen_);
}

int TextConsole::Row() const { return screen_.cursor_row; }
int TextConsole::Col() const { return screen_.cursor_col; }

void TextConsole::WrapIfPending() {
  if (screen_.cursor_col >= kPendingWrap) LineEnd();
}

void TextConsole::PutChar(unsigned char c) {
  WrapIfPending();
  // A cursor left below the grid by a change to the shorter text mode
  // prints on the last row.
  screen_.cursor_row = std::clamp(screen_.cursor_row, 1, screen_.Rows());
  screen_.cursor_col = std::max(screen_.cursor_col, 1);
  DrawCell(screen_.cursor_row, screen_.cursor_col, c);
  ++screen_.cursor_col;
}

void TextConsole::DrawCell(int row, int col, unsigned char c) {
  const char one = static_cast<char>(c);
  PaintCells(screen_, row, col, std::string_view(&one, 1));
}

void TextConsole::ScrollUp() {
  // Every row but the last moves up; the last row stays, so whatever is
  // written there (by positioning the cursor) never scrolls away.
  const int last = screen_.Rows();
  const std::size_t moved_rows = static_cast<std::size_t>(last - 2);
  std::memmove(&screen_.cells[0], &screen_.cells[kColumns], moved_rows * kColumns);
  std::fill_n(&screen_.cells[moved_rows * kColumns], kColumns, std::uint8_t{0});
  const std::size_t band = static_cast<std::size_t>(kCellHeight) * kScreenWidth;
  std::memmove(&screen_.pixels[0], &screen_.pixels[band], moved_rows * band);
  std::fill_n(&screen_.pixels[moved_rows * band], band, std::uint8_t{0});
  screen_.cursor_row = last - 1;
  screen_.cursor_col = 1;
}

}  // namespace foucault
