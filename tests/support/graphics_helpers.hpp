#pragma once
// Small readers of the framebuffer for the graphics surface's unit tests.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "fake_backend.hpp"

namespace foucault::testing {

using Pixel = std::pair<int, int>;  // (x, y)

inline int PixelAt(const ScreenState& s, int x, int y) {
  return s.pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
}

// Every pixel of the given attribute.
inline std::set<Pixel> PixelsOf(const ScreenState& s, int attribute) {
  std::set<Pixel> out;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (PixelAt(s, x, y) == attribute) out.insert({x, y});
    }
  }
  return out;
}

// How many pixels have the given attribute.
inline std::size_t CountOf(const ScreenState& s, int attribute) {
  return static_cast<std::size_t>(std::count(s.pixels.begin(), s.pixels.end(), attribute));
}

// The pixels whose attribute differs between two framebuffers.
inline std::vector<Pixel> Changed(const ScreenState& before, const ScreenState& after) {
  std::vector<Pixel> out;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (PixelAt(before, x, y) != PixelAt(after, x, y)) out.push_back({x, y});
    }
  }
  return out;
}

struct Box {
  int x0, y0, x1, y1;  // inclusive
  [[nodiscard]] bool Holds(Pixel p) const { return p.first >= x0 && p.first <= x1 && p.second >= y0 && p.second <= y1; }
};

inline Box BoundsOf(const std::set<Pixel>& pixels) {
  Box b{kScreenWidth, kGraphicsHeight, -1, -1};
  for (const auto& [x, y] : pixels) {
    b.x0 = std::min(b.x0, x);
    b.y0 = std::min(b.y0, y);
    b.x1 = std::max(b.x1, x);
    b.y1 = std::max(b.y1, y);
  }
  return b;
}

// The number of pieces a pixel set falls into when pixels touching at a side
// or a corner belong together.
inline int Pieces8(const std::set<Pixel>& pixels) {
  std::set<Pixel> left = pixels;
  int pieces = 0;
  while (!left.empty()) {
    ++pieces;
    std::vector<Pixel> todo{*left.begin()};
    left.erase(left.begin());
    while (!todo.empty()) {
      const Pixel p = todo.back();
      todo.pop_back();
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          auto it = left.find({p.first + dx, p.second + dy});
          if (it != left.end()) {
            todo.push_back(*it);
            left.erase(it);
          }
        }
      }
    }
  }
  return pieces;
}

// A graphics-mode screen over the fake backend, window off, default colour 15.
struct GraphicsScreen : FakeScreen {
  GraphicsScreen() { screen.gfx.SetDisplayMode(DisplayMode::kGraphics); }
  GraphicsSurface& gfx() { return screen.gfx; }
  ScreenState& state() { return screen.state; }
};

}  // namespace foucault::testing
