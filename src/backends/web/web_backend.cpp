#include "backends/web/web_backend.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "numbers/real.hpp"
#include "pc/font.hpp"
#include "snapshot/snapshot.hpp"

// The page's side of each call is in web/foucault-page.js, reached through
// Module.foucaultPage; these bodies only pass the numbers along.

// The page's side of each call is JavaScript, which clang-format would
// take for C++.
// clang-format off
// Puts a 640 x height RGBA frame into the canvas (which is resized to the
// frame when the display mode changes its height).
EM_JS(void, web_present, (const std::uint8_t* rgba, int width, int height), {
  Module.foucaultPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// Shows the line-input cursor as an overlay rectangle in frame pixels (or
// hides it when visible is 0); the page makes it blink.
EM_JS(void, web_cursor, (int visible, int x, int y, int width, int height, int red, int green, int blue), {
  Module.foucaultPage.cursor(visible != 0, x, y, width, height, red, green, blue);
});

// The next queued key as kind * unit + value, 0 when none is queued.
EM_JS(int, web_take_key, (), { return Module.foucaultPage.takeKey(); });

// The program now waits for a key (told once per wait, before its first sleep).
EM_JS(void, web_begin_wait, (), { Module.foucaultPage.beginWait(); });

// Sleeps until a key is queued, or `millis` have passed: the browser runs on
// meanwhile and the program goes on when the page wakes it.
EM_ASYNC_JS(void, web_sleep_until_key, (int millis), {
  await new Promise((resolve) => Module.foucaultPage.waitForKey(resolve, millis));
});

EM_JS(void, web_tone, (double hz, double ticks, double seconds), {
  Module.foucaultPage.tone(hz, ticks, seconds);
});

EM_JS(void, web_mode, (int graphics), { Module.foucaultPage.mode(graphics != 0); });
// clang-format on

EM_JS(void, web_ended, (int code), { Module.foucaultPage.ended(code); });

namespace foucault {
namespace {

// A key wakes a waiting program at once; the time limit only makes sure that
// no lost wake-up can stall it.
constexpr int kKeyWaitMillis = 1000;

class WebBackend : public Backend {
 public:
  std::optional<KeyText> PollKey() override { return TakeKey(); }

  KeyText WaitKey(const ScreenState& screen) override {
    Show(screen);
    bool told = false;
    for (;;) {
      if (auto key = TakeKey()) return *key;
      if (!told) {
        web_begin_wait();
        told = true;
      }
      web_sleep_until_key(kKeyWaitMillis);
    }
  }

  std::uint64_t NowMicros() override {
    const double millis = emscripten_get_now();  // since the page was loaded
    return GuardedWhole<std::uint64_t>(std::floor(millis * 1000.0), 0, std::numeric_limits<std::uint64_t>::max());
  }

  void SleepUntil(std::uint64_t micros, const ScreenState& screen) override {
    Show(screen);
    for (std::uint64_t now = NowMicros(); now < micros; now = NowMicros()) {
      // Whole milliseconds, at least one, so that a sub-millisecond rest does
      // not spin; the browser's timers are no finer anyway.
      const std::uint64_t millis = std::max<std::uint64_t>(1, (micros - now + 999) / 1000);
      emscripten_sleep(static_cast<unsigned>(std::min<std::uint64_t>(millis, 1000)));
    }
  }

  void StartTone(float hz, float ticks, std::uint64_t micros) override {
    web_tone(hz, ticks, static_cast<double>(micros) / 1e6);
  }

  void ModeChanged(DisplayMode mode) override { web_mode(mode == DisplayMode::kGraphics ? 1 : 0); }

  // The screen the program ended on, and then the end itself.
  void Ended(const ScreenState& screen, int code) {
    Show(screen);
    web_ended(code);
  }

 private:
  // Puts the screen into the canvas, with the line-input cursor over it.
  void Show(const ScreenState& screen) {
    const int height = screen.Height();
    const std::size_t count = static_cast<std::size_t>(kScreenWidth) * height;
    std::array<Rgb, 16> rgb{};
    // Each colour as the canvas's four bytes (red, green, blue, opaque) in
    // one word of the page's little-endian memory, one store a pixel.
    std::array<std::uint32_t, 16> word{};
    for (std::size_t i = 0; i < rgb.size(); ++i) {
      rgb[i] = ColourBytes(screen.palette[i]);
      word[i] = std::uint32_t{rgb[i].red} | std::uint32_t{rgb[i].green} << 8 | std::uint32_t{rgb[i].blue} << 16 |
                std::uint32_t{255} << 24;
    }
    for (std::size_t p = 0; p < count; ++p) frame_[p] = word[screen.pixels[p] & 15];
    web_present(reinterpret_cast<const std::uint8_t*>(frame_.get()), kScreenWidth, height);
    ShowCursor(LineCursorOf(screen), rgb);
  }

  // Keys the program cannot read (a character outside CP437) are dropped.
  static std::optional<KeyText> TakeKey() {
    for (;;) {
      const int code = web_take_key();
      if (code <= 0) return std::nullopt;
      const int kind = code / kWebKeyKindUnit;
      const int value = code % kWebKeyKindUnit;
      switch (kind) {
        case kWebKeyByte:
          return keys::Plain(static_cast<char>(value));
        case kWebKeyScan:
          return keys::Special(static_cast<std::uint8_t>(value));
        case kWebKeyCharacter: {
          // CP437 codes below 32 stand for Enter, Esc and the other control
          // keys, which arrive as keys of their own; a typed character that
          // maps there (such as a musical note) must not act as one.
          const int cp437 = UnicodeToCp437(static_cast<char32_t>(value));
          if (cp437 >= 32) return keys::Plain(static_cast<char>(cp437));
          break;
        }
        default:
          break;
      }
    }
  }

  // The line-input cursor, an overlay over the frame that the page blinks.
  static void ShowCursor(const LineCursor& cursor, const std::array<Rgb, 16>& rgb) {
    if (!cursor.visible) {
      web_cursor(0, 0, 0, 0, 0, 0, 0, 0);
      return;
    }
    const Rgb c = rgb[static_cast<std::size_t>(cursor.colour)];
    web_cursor(1, cursor.x, cursor.y + kCellHeight - cursor.mark_height, kCellWidth, cursor.mark_height, c.red, c.green,
               c.blue);
  }

  // Room for the tallest screen, left unfilled: each frame writes every
  // pixel it shows.
  std::unique_ptr<std::uint32_t[]> frame_{new std::uint32_t[static_cast<std::size_t>(kScreenWidth) * kGraphicsHeight]};
};

}  // namespace

int RunOnWebPage(const PageProgram& program) {
  WebBackend backend;
  Screen screen(backend);
  const int code = program(screen);
  backend.Ended(screen.state, code);
  return code;
}

}  // namespace foucault
