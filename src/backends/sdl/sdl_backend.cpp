// The program in an SDL2 window.
//
// The window shows the kept frame (the attributes and palette of the last
// Present) scaled to the window by nearest pixels, aspect kept, letterboxed
// in black. The picture is drawn straight into the window surface, so a
// blink of the line-input cursor repaints one cell and nothing else: the
// program costs next to nothing while it waits. Every wait sleeps on the SDL
// event queue, waking only for events, a cursor blink or a deadline.
#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/font.hpp"
#include "backends/sdl/sdl_backend.hpp"
#include "backends/sdl/sdl_speaker.hpp"
#include "backends/sdl/sdl_x11.hpp"
#include "snapshot/snapshot.hpp"
#include "pc/utf8.hpp"

namespace foucault {

namespace {

constexpr int kMaxScale = 3;
// The line-input cursor is on and off for this long each.
constexpr std::uint64_t kBlinkMicros = 270000;

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s.empty() ? std::string("unknown SDL error") : s;
}

// The largest whole factor, at most kMaxScale, at which the 640 x 480 screen
// fits the desktop's usable area.
int InitialScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = kMaxScale;
  while (scale > 1 && (kScreenWidth * scale > usable.w || kGraphicsHeight * scale > usable.h)) --scale;
  return scale;
}

// The two-code key of a key that types no text, if it is one the program knows.
std::optional<KeyText> SpecialKey(const SDL_Keysym& sym) {
  switch (sym.sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return keys::Plain(keys::kEnter);
    case SDLK_ESCAPE: return keys::Plain(keys::kEsc);
    case SDLK_BACKSPACE: return keys::Plain(keys::kBackspace);
    case SDLK_TAB: return keys::Plain(keys::kTab);
    case SDLK_UP: return keys::Special(keys::kUp);
    case SDLK_DOWN: return keys::Special(keys::kDown);
    case SDLK_LEFT: return keys::Special(keys::kLeft);
    case SDLK_RIGHT: return keys::Special(keys::kRight);
    case SDLK_HOME: return keys::Special(keys::kHome);
    case SDLK_END: return keys::Special(keys::kEnd);
    case SDLK_PAGEUP: return keys::Special(keys::kPgUp);
    case SDLK_PAGEDOWN: return keys::Special(keys::kPgDn);
    case SDLK_INSERT: return keys::Special(keys::kIns);
    case SDLK_DELETE: return keys::Special(keys::kDel);
    case SDLK_F11: return keys::Special(keys::kF11);
    case SDLK_F12: return keys::Special(keys::kF12);
    default: break;
  }
  if (sym.sym >= SDLK_F1 && sym.sym <= SDLK_F10)
    return keys::Special(static_cast<std::uint8_t>(keys::kF1 + (sym.sym - SDLK_F1)));
  // With Num Lock off the keypad is the cursor block, as on a PC.
  if (!(sym.mod & KMOD_NUM)) {
    switch (sym.sym) {
      case SDLK_KP_8: return keys::Special(keys::kUp);
      case SDLK_KP_2: return keys::Special(keys::kDown);
      case SDLK_KP_4: return keys::Special(keys::kLeft);
      case SDLK_KP_6: return keys::Special(keys::kRight);
      case SDLK_KP_7: return keys::Special(keys::kHome);
      case SDLK_KP_1: return keys::Special(keys::kEnd);
      case SDLK_KP_9: return keys::Special(keys::kPgUp);
      case SDLK_KP_3: return keys::Special(keys::kPgDn);
      case SDLK_KP_0: return keys::Special(keys::kIns);
      case SDLK_KP_PERIOD: return keys::Special(keys::kDel);
      default: break;
    }
  }
  return std::nullopt;
}

// Where the picture lies in the window, and which source pixel each window
// pixel shows (nearest pixel).
struct Layout {
  int window_w = 0, window_h = 0, source_h = 0;
  int dest_x = 0, dest_y = 0, dest_w = 0, dest_h = 0;
  std::vector<int> src_x;  // per destination column of the picture
  std::vector<int> src_y;  // per destination row of the picture

  bool Matches(int w, int h, int height) const { return w == window_w && h == window_h && height == source_h; }
};

Layout MakeLayout(int w, int h, int source_h) {
  Layout l;
  l.window_w = w;
  l.window_h = h;
  l.source_h = source_h;
  if (w <= 0 || h <= 0) return l;
  if (w >= kScreenWidth && h >= source_h) {
    // Whole factors keep every screen pixel the same size.
    const int k = std::min(w / kScreenWidth, h / source_h);
    l.dest_w = kScreenWidth * k;
    l.dest_h = source_h * k;
  } else if (static_cast<long>(w) * source_h <= static_cast<long>(h) * kScreenWidth) {
    l.dest_w = w;
    l.dest_h = std::max(1, static_cast<int>(static_cast<long>(w) * source_h / kScreenWidth));
  } else {
    l.dest_h = h;
    l.dest_w = std::max(1, static_cast<int>(static_cast<long>(h) * kScreenWidth / source_h));
  }
  l.dest_x = (w - l.dest_w) / 2;
  l.dest_y = (h - l.dest_h) / 2;
  l.src_x.resize(static_cast<std::size_t>(l.dest_w));
  for (int x = 0; x < l.dest_w; ++x)
    l.src_x[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long>(x) * kScreenWidth / l.dest_w);
  l.src_y.resize(static_cast<std::size_t>(l.dest_h));
  for (int y = 0; y < l.dest_h; ++y)
    l.src_y[static_cast<std::size_t>(y)] = static_cast<int>(static_cast<long>(y) * source_h / l.dest_h);
  return l;
}

// A rectangle of source pixels: [x0, x1) x [y0, y1).
struct SourceRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

class SdlBackend final : public Backend {
 public:
  SdlBackend(SDL_Window* window, std::unique_ptr<SdlSpeaker> speaker)
      : window_(window), speaker_(std::move(speaker)), start_counter_(SDL_GetPerformanceCounter()),
        counter_hz_(SDL_GetPerformanceFrequency()) {
    SDL_StartTextInput();
    RedrawAll();
  }
  ~SdlBackend() override {
    speaker_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void Present(const ScreenState& screen) {
    const int height = screen.Height();
    SourceRect dirty;
    if (height != height_ || screen.palette != palette_) {
      dirty = {0, 0, kScreenWidth, height};
    } else {
      dirty = ChangedRect(screen);
    }
    std::copy_n(screen.pixels.begin(), kScreenWidth * height, frame_.begin());
    palette_ = screen.palette;
    const bool full = height != height_;
    height_ = height;

    // The old cursor cell is repainted from the new frame, the new one with
    // the cursor shown at once: typing never waits for a blink.
    const SourceRect old_cursor = CursorCell();
    cursor_ = LineCursorOf(screen);
    cursor_on_ = true;
    next_blink_ = NowMicros() + kBlinkMicros;

    if (full) {
      RedrawAll();
    } else {
      Redraw({dirty, old_cursor, CursorCell()});
    }
  }

  std::optional<KeyText> PollKey() override {
    HandlePending();
    return TakeKey();
  }

  KeyText WaitKey(const ScreenState& screen) override {
    Present(screen);
    for (;;) {
      HandlePending();
      if (quit_) throw QuitRequested{};
      if (auto key = TakeKey()) return *key;
      WaitEvent(std::nullopt);
    }
  }

  std::uint64_t NowMicros() override {
    const std::uint64_t ticks = SDL_GetPerformanceCounter() - start_counter_;
    // Split so that the product cannot overflow on fine-grained counters.
    return ticks / counter_hz_ * 1000000 + ticks % counter_hz_ * 1000000 / counter_hz_;
  }

  void SleepUntil(std::uint64_t micros, const ScreenState& screen) override {
    Present(screen);
    for (;;) {
      HandlePending();
      if (quit_) throw QuitRequested{};
      if (NowMicros() >= micros) return;
      WaitEvent(micros);
    }
  }

  void StartTone(float hz, float, std::uint64_t micros) override {
    if (speaker_) speaker_->Start(hz, micros, NowMicros());
  }

  void ModeChanged(DisplayMode) override {}

 private:
  void HandlePending() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
  }

  std::optional<KeyText> TakeKey() {
    if (keys_.empty()) return std::nullopt;
    KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }

  // Sleeps until an event arrives, the cursor blinks, or `deadline`.
  void WaitEvent(std::optional<std::uint64_t> deadline) {
    std::optional<std::uint64_t> wake = deadline;
    if (cursor_.visible) wake = wake ? std::min(*wake, next_blink_) : next_blink_;
    if (speaker_ && speaker_->Sounding()) {
      const std::uint64_t end = speaker_->EndMicros();
      wake = wake ? std::min(*wake, end) : end;
    }
    SDL_Event event;
    int got;
    if (wake) {
      const std::uint64_t now = NowMicros();
      const std::uint64_t ms = *wake > now ? (*wake - now + 999) / 1000 : 0;
      got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint64_t>(ms, 1000000)));
    } else {
      got = SDL_WaitEvent(&event);
    }
    if (got) Handle(event);
    // A failing event queue must not turn the wait into a spin.
    else if (!wake) SDL_Delay(10);
    const std::uint64_t now = NowMicros();
    if (speaker_) speaker_->Idle(now);
    if (cursor_.visible && now >= next_blink_) {
      cursor_on_ = !cursor_on_;
      next_blink_ = now + kBlinkMicros;
      Redraw({CursorCell()});
    }
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
          // Every change of size comes as SIZE_CHANGED; the surface is new then.
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            RedrawAll();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            if (!surface_valid_) RedrawAll();
            else SDL_UpdateWindowSurface(window_);
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& sym = event.key.keysym;
        if ((sym.sym == SDLK_RETURN || sym.sym == SDLK_KP_ENTER) && (sym.mod & KMOD_ALT)) {
          if (!event.key.repeat) ToggleFullScreen();
          break;
        }
        if (auto key = SpecialKey(sym)) keys_.push_back(*key);
        break;
      }
      case SDL_TEXTINPUT:
        TypedText(event.text.text);
        break;
      default: break;
    }
  }

  // Typed text as keys; malformed bytes are skipped. Only printable
  // characters come as text; keys the code page has no character for are
  // not keys of this PC.
  void TypedText(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
      char32_t code = 0;
      const std::size_t len = DecodeUtf8(text, pos, code);
      pos += len == 0 ? 1 : len;
      if (len == 0) continue;
      const int c = UnicodeToCp437(code);
      if (c >= 32) keys_.push_back(keys::Plain(static_cast<char>(c)));
    }
  }

  void ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    RedrawAll();
  }

  // The bounding box of the pixels that differ from the kept frame.
  SourceRect ChangedRect(const ScreenState& screen) const {
    SourceRect r{kScreenWidth, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* a = &frame_[static_cast<std::size_t>(y) * kScreenWidth];
      const std::uint8_t* b = &screen.pixels[static_cast<std::size_t>(y) * kScreenWidth];
      if (std::memcmp(a, b, kScreenWidth) == 0) continue;
      int x0 = 0, x1 = kScreenWidth;
      while (a[x0] == b[x0]) ++x0;
      while (a[x1 - 1] == b[x1 - 1]) --x1;
      r.x0 = std::min(r.x0, x0);
      r.x1 = std::max(r.x1, x1);
      r.y0 = std::min(r.y0, y);
      r.y1 = y + 1;
    }
    return r;
  }

  SourceRect CursorCell() const {
    if (!cursor_.visible) return {};
    return {cursor_.x, cursor_.y, cursor_.x + kCellWidth, cursor_.y + kCellHeight};
  }

  // The cursor's mark while the blink shows it.
  SourceRect CursorMark() const {
    if (!cursor_.visible || !cursor_on_) return {};
    SourceRect cell = CursorCell();
    cell.y0 = cell.y1 - cursor_.mark_height;
    return cell;
  }

  SDL_Surface* Surface() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    surface_valid_ = surface != nullptr;
    return surface;
  }

  void RedrawAll() {
    SDL_Surface* surface = Surface();
    if (!surface) return;
    UpdateLayout(surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    Paint(surface, {0, 0, kScreenWidth, height_});
    SDL_UpdateWindowSurface(window_);
  }

  void Redraw(std::initializer_list<SourceRect> rects) {
    SDL_Surface* surface = Surface();
    if (!surface) return;
    if (!layout_.Matches(surface->w, surface->h, height_)) {
      RedrawAll();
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

  void UpdateLayout(SDL_Surface* surface) {
    if (!layout_.Matches(surface->w, surface->h, height_)) layout_ = MakeLayout(surface->w, surface->h, height_);
  }

  // Paints the window pixels that show source rectangle `r`; returns them.
  SDL_Rect Paint(SDL_Surface* surface, SourceRect r) {
    const Layout& l = layout_;
    if (l.dest_w <= 0 || l.dest_h <= 0) return {0, 0, 0, 0};
    r.x1 = std::min(r.x1, kScreenWidth);
    r.y1 = std::min(r.y1, height_);
    // The destination span of a source span: the window pixels mapping into it.
    const auto span = [](const std::vector<int>& map, int s0, int s1) {
      const auto b = std::lower_bound(map.begin(), map.end(), s0);
      const auto e = std::lower_bound(b, map.end(), s1);
      return std::pair<int, int>(static_cast<int>(b - map.begin()), static_cast<int>(e - map.begin()));
    };
    const auto [dx0, dx1] = span(l.src_x, r.x0, r.x1);
    const auto [dy0, dy1] = span(l.src_y, r.y0, r.y1);
    if (dx0 >= dx1 || dy0 >= dy1) return {0, 0, 0, 0};

    std::array<Uint32, 16> colour;
    for (int i = 0; i < 16; ++i) {
      const Rgb c = ColourBytes(palette_[static_cast<std::size_t>(i)]);
      colour[static_cast<std::size_t>(i)] = SDL_MapRGB(surface->format, c.red, c.green, c.blue);
    }
    const SourceRect mark = CursorMark();
    std::array<std::uint8_t, kScreenWidth> line;

    const bool fast = surface->format->BytesPerPixel == 4;
    const bool locked = fast && SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    if (fast && SDL_MUSTLOCK(surface) && !locked) return {0, 0, 0, 0};
    for (int dy = dy0; dy < dy1; ++dy) {
      const int sy = l.src_y[static_cast<std::size_t>(dy)];
      std::copy_n(&frame_[static_cast<std::size_t>(sy) * kScreenWidth], kScreenWidth, line.begin());
      if (sy >= mark.y0 && sy < mark.y1)
        std::fill(line.begin() + mark.x0, line.begin() + mark.x1, static_cast<std::uint8_t>(cursor_.colour));
      const int wy = l.dest_y + dy;
      const auto attr = [&](int dx) {
        return line[static_cast<std::size_t>(l.src_x[static_cast<std::size_t>(dx)])] & 0x0F;
      };
      if (fast) {
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              static_cast<std::ptrdiff_t>(wy) * surface->pitch) +
                    l.dest_x;
        for (int dx = dx0; dx < dx1; ++dx) out[dx] = colour[static_cast<std::size_t>(attr(dx))];
      } else {
        // Any other pixel format: runs of one colour, filled by SDL itself.
        int run = dx0;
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

  SDL_Window* window_;
  std::unique_ptr<SdlSpeaker> speaker_;
  std::uint64_t start_counter_, counter_hz_;
  std::deque<KeyText> keys_;
  bool quit_ = false;

  // The kept frame: what the last Present showed.
  std::array<std::uint8_t, kScreenWidth * kGraphicsHeight> frame_{};
  Palette palette_ = DefaultPalette();
  int height_ = kTextHeight;
  LineCursor cursor_;
  bool cursor_on_ = true;  // the blink's phase
  std::uint64_t next_blink_ = 0;

  Layout layout_;
  bool surface_valid_ = false;
};

}  // namespace

namespace {

// Libraries tried while SDL looks for a display or a sound device write their
// own complaints to stderr (Wayland without a runtime folder, ALSA without a
// card). The program reports the one reason that matters itself.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// The video drivers that show a window to a person: SDL would otherwise fall
// back to an invisible off-screen display and wait there for keys forever.
std::string DisplayDrivers() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(std::string& error) {
  // The picture is drawn by the program itself into the window surface; an
  // OpenGL context behind that surface would only cost memory and wake-ups.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  const std::string drivers = DisplayDrivers();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  IgnoreLateWakeUps();
  int init;
  {
    QuietStderr quiet;
    init = SDL_Init(SDL_INIT_VIDEO);
  }
  if (init != 0) {
    error = "no display is available (" + OneLine(SDL_GetError()) + ")";
    return nullptr;
  }
  const int scale = InitialScale();
  SDL_Window* window = SDL_CreateWindow("Foucault", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kScreenWidth * scale, kGraphicsHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = OneLine(SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kScreenWidth / 4, kGraphicsHeight / 4);
  std::unique_ptr<SdlSpeaker> speaker;
  {
    QuietStderr quiet;
    speaker = OpenSdlSpeaker();
  }
  return std::make_unique<SdlBackend>(window, std::move(speaker));
}

}  // namespace foucault
