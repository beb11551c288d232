// Turtle-graphics command strings.
//
// The turtle works in pixels whatever window is in force: it starts on the
// pixel of the pen and, at the end of the string, leaves the pen as the world
// point of the pixel it stopped on, so lines drawn after a string go on from
// where the string ended.
#include <algorithm>
#include <cctype>
#include <string>

#include "pc/graphics/graphics_surface.hpp"
#include "pc/graphics/raster.hpp"

namespace foucault {

namespace {

constexpr long long kNumberLimit = raster::kCoordLimit;

// Reads the command string with blanks dropped and letters made upper case.
class Commands {
 public:
  explicit Commands(std::string_view text) {
    for (const char c : text) {
      if (c != ' ') chars_.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  [[nodiscard]] bool Done() const { return at_ >= chars_.size(); }
  char Next() { return chars_[at_++]; }
  bool Take(char c) {
    if (Done() || chars_[at_] != c) return false;
    ++at_;
    return true;
  }
  [[nodiscard]] bool Signed() const { return !Done() && (chars_[at_] == '+' || chars_[at_] == '-'); }

  // An optionally signed whole number, held within kNumberLimit; none when
  // no digit follows (the sign, if any, is then left unread).
  std::optional<long long> Number() {
    std::size_t i = at_;
    bool negative = false;
    if (i < chars_.size() && (chars_[i] == '+' || chars_[i] == '-')) negative = chars_[i++] == '-';
    if (i >= chars_.size() || !std::isdigit(static_cast<unsigned char>(chars_[i]))) return std::nullopt;
    long long value = 0;
    while (i < chars_.size() && std::isdigit(static_cast<unsigned char>(chars_[i]))) {
      value = std::min(value * 10 + (chars_[i++] - '0'), kNumberLimit);
    }
    at_ = i;
    return negative ? -value : value;
  }

 private:
  std::string chars_;
  std::size_t at_ = 0;
};

struct Direction {
  char command;
  int dx, dy;
};
constexpr Direction kDirections[] = {{'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
                                     {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1}};

long long Hold(long long v) {
  return std::clamp(v, -static_cast<long long>(raster::kCoordLimit), static_cast<long long>(raster::kCoordLimit));
}

}  // namespace

void GraphicsSurface::RunTurtle(std::string_view text) {
  const PixelPoint start = WindowToPixel(screen_.window, screen_.pen.x, screen_.pen.y);
  long long x = start.x, y = start.y;
  bool blind = false, back = false;  // the B and N prefixes, for the next move

  auto move_to = [&](long long tx, long long ty) {
    tx = Hold(tx);
    ty = Hold(ty);
    if (!blind) {
      raster::Segment(screen_, {static_cast<int>(x), static_cast<int>(y)}, {static_cast<int>(tx), static_cast<int>(ty)},
                      screen_.turtle_colour);
    }
    if (!back) {
      x = tx;
      y = ty;
    }
    blind = back = false;
  };

  Commands commands(text);
  while (!commands.Done()) {
    const char c = commands.Next();
    if (c == 'B') {
      blind = true;
    } else if (c == 'N') {
      back = true;
    } else if (c == 'C') {
      if (const auto n = commands.Number()) screen_.turtle_colour = static_cast<int>(*n & 15);
    } else if (c == 'M') {
      // A sign on x makes the move relative, by x and y; otherwise both are
      // absolute pixel coordinates.
      const bool relative = commands.Signed();
      const auto mx = commands.Number();
      if (!mx || !commands.Take(',')) continue;
      const auto my = commands.Number();
      if (!my) continue;
      if (relative) {
        move_to(x + *mx, y + *my);
      } else {
        move_to(*mx, *my);
      }
    } else {
      const auto* d = std::find_if(std::begin(kDirections), std::end(kDirections),
                                   [c](const Direction& dir) { return dir.command == c; });
      if (d == std::end(kDirections)) continue;  // not a command: skipped
      const long long n = commands.Number().value_or(1);
      move_to(x + d->dx * n, y + d->dy * n);
    }
  }
  screen_.pen = raster::PixelToWindow(screen_.window, x, y);
}

}  // namespace foucault
