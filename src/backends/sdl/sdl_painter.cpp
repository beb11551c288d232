/*
 * Keeps a packed copy of the latest screen and paints it, scaled, into the SDL window surface.
 * Show stores the new rows and repaints what changed, while blinks and resizes repaint from the
 * kept copy without needing the screen again. Each repaint first asks for the surface and checks
 * that layout_ fits it, because Paint indexes the layout's tables without checking. Paint only
 * writes pixels; its callers then tell SDL which part of the window to update.
 */
#include "backends/sdl/sdl_painter.hpp"

#include <algorithm>
#include <vector>

#include "snapshot/snapshot.hpp"

namespace foucault {

namespace {
// The line-input cursor is on and off for this long each.
constexpr std::uint64_t kBlinkMicros = 270000;
}  // namespace

WindowPainter::WindowPainter(SDL_Window* window) : window_(window) {}

void WindowPainter::Show(const ScreenState& screen, std::uint64_t now_micros) {
  const int height = screen.Height();
  // Compared before palette_ and height_ are overwritten below. A new palette recolours pixels
  // whose values did not change, so the row comparison alone would miss it.
  const bool full = height != height_ || screen.palette != palette_ || !shown_;
  // Starts inside out, so that min and max grow it from nothing and it stays empty if no row
  // changed. Changes at columns 10 to 20 of row 3 and 5 to 12 of row 7 give x 5 to 20, y 3 to 8,
  // ends exclusive.
  SourceRect dirty{kScreenWidth, height, 0, 0};
  // Runs even when everything will be repainted, since the painting reads frame_ and not the
  // screen.
  for (int y = 0; y < height; ++y) {
    const Span changed = KeepRow(&frame_[static_cast<std::size_t>(y) * kPackedRowBytes],
                                 &screen.pixels[static_cast<std::size_t>(y) * kScreenWidth]);
    if (changed.first >= changed.last) continue;
    dirty.x0 = std::min(dirty.x0, changed.first);
    dirty.x1 = std::max(dirty.x1, changed.last);
    dirty.y0 = std::min(dirty.y0, y);
    dirty.y1 = y + 1;
  }
  palette_ = screen.palette;
  height_ = height;

  // The old cursor cell is repainted from the new frame, the new one with
  // the cursor shown at once: typing never waits for a blink.
  const SourceRect old_cursor = CursorCell(cursor_);
  cursor_ = LineCursorOf(screen);
  cursor_on_ = true;
  next_blink_ = now_micros + kBlinkMicros;

  if (full) {
    RepaintAll();
    shown_ = surface_valid_;
  } else {
    Repaint({dirty, old_cursor, CursorCell(cursor_)});
  }
}

Snapshot WindowPainter::Picture() const {
  Snapshot picture;
  picture.name = "window";
  picture.mode = height_ == kGraphicsHeight ? DisplayMode::kGraphics : DisplayMode::kText;
  picture.width = kScreenWidth;
  picture.height = height_;
  picture.pixels.resize(static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y)
    UnpackRow(&frame_[static_cast<std::size_t>(y) * kPackedRowBytes],
              &picture.pixels[static_cast<std::size_t>(y) * kScreenWidth]);
  picture.palette = palette_;
  return picture;
}

std::optional<std::uint64_t> WindowPainter::NextBlink() const {
  if (!cursor_.visible) return std::nullopt;
  return next_blink_;
}

void WindowPainter::BlinkIfDue(std::uint64_t now_micros) {
  // The next blink counts from now, not from the missed time: due at 270000 but called at 900000,
  // the cursor flips once and is next due at 1170000.
  if (!cursor_.visible || now_micros < next_blink_) return;
  cursor_on_ = !cursor_on_;
  next_blink_ = now_micros + kBlinkMicros;
  Repaint({CursorCell(cursor_)});
}

void WindowPainter::Uncovered() {
  if (!surface_valid_) {
    RepaintAll();
  } else {
    SDL_UpdateWindowSurface(window_);
  }
}

SDL_Surface* WindowPainter::Surface() {
  // SDL replaces the window surface when the size changes, so it is fetched for each paint and the
  // pointer is not kept.
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  surface_valid_ = surface != nullptr;
  return surface;
}

void WindowPainter::RepaintAll() {
  SDL_Surface* surface = Surface();
  if (!surface) return;
  if (!layout_.Matches(surface->w, surface->h, height_)) layout_ = MakeLayout(surface->w, surface->h, height_);
  // Black around the picture, the picture itself painted once: each window
  // pixel is written one time.
  const Layout& l = layout_;
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  if (l.dest_w <= 0 || l.dest_h <= 0) {
    SDL_FillRect(surface, nullptr, black);
  } else {
    // Above, below, left and right. A 640x400 picture at (30, 10) in a 700x420 surface leaves two
    // bands of 700x10 and two of 30x400.
    const SDL_Rect bands[] = {{0, 0, surface->w, l.dest_y},
                              {0, l.dest_y + l.dest_h, surface->w, surface->h - l.dest_y - l.dest_h},
                              {0, l.dest_y, l.dest_x, l.dest_h},
                              {l.dest_x + l.dest_w, l.dest_y, surface->w - l.dest_x - l.dest_w, l.dest_h}};
    for (const SDL_Rect& band : bands)
      if (band.w > 0 && band.h > 0) SDL_FillRect(surface, &band, black);
  }
  Paint(surface, {0, 0, kScreenWidth, height_});
  SDL_UpdateWindowSurface(window_);
}

void WindowPainter::Repaint(std::initializer_list<SourceRect> rects) {
  SDL_Surface* surface = Surface();
  if (!surface) return;
  // After a resize or a change of height the old tables no longer fit, and the borders have moved
  // too, so a partial repaint is not enough.
  if (!layout_.Matches(surface->w, surface->h, height_)) {
    RepaintAll();
    return;
  }
  std::vector<SDL_Rect> updated;
  for (const SourceRect& r : rects) {
    if (r.Empty()) continue;
    const SDL_Rect d = Paint(surface, r);
    if (d.w > 0 && d.h > 0) updated.push_back(d);
  }
  if (!updated.empty()) SDL_UpdateWindowSurfaceRects(window_, updated.data(), static_cast<int>(updated.size()));
}

SDL_Rect WindowPainter::Paint(SDL_Surface* surface, SourceRect r) {
  const Layout& l = layout_;
  if (l.dest_w <= 0 || l.dest_h <= 0) return {0, 0, 0, 0};
  r.x1 = std::min(r.x1, kScreenWidth);
  r.y1 = std::min(r.y1, height_);
  // From here the ranges are in picture pixels of the window, ends exclusive. They can be empty
  // for a shrunk picture, where some screen columns or rows have no window pixel.
  const auto [dx0, dx1] = PictureSpan(l.src_x, r.x0, r.x1);
  const auto [dy0, dy1] = PictureSpan(l.src_y, r.y0, r.y1);
  if (dx0 >= dx1 || dy0 >= dy1) return {0, 0, 0, 0};

  std::array<Uint32, 16> colour;
  for (int i = 0; i < 16; ++i) {
    const Rgb c = ColourBytes(palette_[static_cast<std::size_t>(i)]);
    colour[static_cast<std::size_t>(i)] = SDL_MapRGB(surface->format, c.red, c.green, c.blue);
  }
  const SourceRect mark = CursorMark(cursor_, cursor_on_);
  std::array<std::uint8_t, kScreenWidth> line;

  const bool fast = surface->format->BytesPerPixel == 4;
  const bool locked = fast && SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  if (fast && SDL_MUSTLOCK(surface) && !locked) return {0, 0, 0, 0};
  // The picture's whole factor, 0 when it is shrunk.
  const int whole = l.dest_w % kScreenWidth == 0 ? l.dest_w / kScreenWidth : 0;
  const Uint32* previous = nullptr;  // the window row painted last, when it shows the same screen row
  int previous_sy = -1;
  for (int dy = dy0; dy < dy1; ++dy) {
    const int sy = l.src_y[static_cast<std::size_t>(dy)];
    const int wy = l.dest_y + dy;
    Uint32* out = nullptr;
    if (fast) {
      out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                      static_cast<std::ptrdiff_t>(wy) * surface->pitch) +
            l.dest_x;
      // An enlarged picture shows each screen row on several window rows:
      // the first is painted, the others are copies of it.
      if (sy == previous_sy) {
        // With src_y starting 0, 0, 1, 1, rows 0 and 2 are painted and rows 1 and 3 copied. Only
        // dx0 to dx1 is copied, as the rest of the previous row was not painted in this call.
        std::copy(previous + dx0, previous + dx1, out + dx0);
        previous = out;
        continue;
      }
    }
    UnpackRow(&frame_[static_cast<std::size_t>(sy) * kPackedRowBytes], line.data());
    // The cursor goes into the unpacked line and not into frame_, so repainting the cell with the
    // cursor off brings back what was under it.
    if (sy >= mark.y0 && sy < mark.y1)
      std::fill(line.begin() + mark.x0, line.begin() + mark.x1, static_cast<std::uint8_t>(cursor_.colour & 0x0F));
    const auto attr = [&](int dx) { return line[static_cast<std::size_t>(l.src_x[static_cast<std::size_t>(dx)])]; };
    if (fast && whole > 0) {
      // At a whole factor each screen pixel is `whole` window pixels wide.
      Uint32* o = out + dx0;
      for (int sx = dx0 / whole; sx < dx1 / whole; ++sx) {
        const Uint32 c = colour[line[static_cast<std::size_t>(sx)]];
        for (int j = 0; j < whole; ++j) *o++ = c;
      }
      previous = out;
      previous_sy = sy;
    } else if (fast) {
      for (int dx = dx0; dx < dx1; ++dx) out[dx] = colour[static_cast<std::size_t>(attr(dx))];
      previous = out;
      previous_sy = sy;
    } else {
      // Any other pixel format: runs of one colour, filled by SDL itself.
      int run = dx0;
      // Goes one step past the end to flush the last run; testing dx < dx1 first keeps attr from
      // reading there. Colours 1, 1, 4 give a fill of width 2, then one of width 1.
      for (int dx = dx0 + 1; dx <= dx1; ++dx) {
        if (dx < dx1 && attr(dx) == attr(run)) continue;
        SDL_Rect rect{l.dest_x + run, wy, dx - run, 1};
        SDL_FillRect(surface, &rect, colour[static_cast<std::size_t>(attr(run))]);
        run = dx;
      }
    }
  }
  if (locked) SDL_UnlockSurface(surface);
  return {l.dest_x + dx0, l.dest_y + dy0, dx1 - dx0, dy1 - dy0};
}

}  // namespace foucault
