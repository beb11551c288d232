// The program in an SDL2 window: the event and wait loop. The picture is
// the painter's (sdl_painter.hpp), the sound the speaker's (sdl_speaker.hpp).
// Every wait shows the screen it is given, then sleeps on the SDL event
// queue, waking only for events, a cursor blink, the end of a tone or its
// deadline.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "backends/sdl/quiet_stderr.hpp"
#include "backends/sdl/sdl_backend.hpp"
#include "backends/sdl/sdl_painter.hpp"
#include "backends/sdl/sdl_speaker.hpp"
#include "backends/sdl/sdl_x11.hpp"
#include "backends/sdl/window_layout.hpp"
#include "pc/font.hpp"
#include "pc/utf8.hpp"
#include "snapshot/picture_folder.hpp"
#include "snapshot/png_rgb.hpp"

namespace foucault {

namespace {

constexpr const char* kTitle = "Foucault";
// How long the title shows the name of a picture just kept.
constexpr std::uint64_t kTitleMessageMicros = 4000000;

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s.empty() ? std::string("unknown SDL error") : s;
}

// The factor the window opens at: as large as the desktop's usable area
// allows.
int InitialScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return InitialWindowScale(usable.w, usable.h);
}

// The two-code key of a key that types no text, if it is one the program knows.
std::optional<KeyText> SpecialKey(const SDL_Keysym& sym) {
  switch (sym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return keys::Plain(keys::kEnter);
    case SDLK_ESCAPE:
      return keys::Plain(keys::kEsc);
    case SDLK_BACKSPACE:
      return keys::Plain(keys::kBackspace);
    case SDLK_TAB:
      return keys::Plain(keys::kTab);
    case SDLK_UP:
      return keys::Special(keys::kUp);
    case SDLK_DOWN:
      return keys::Special(keys::kDown);
    case SDLK_LEFT:
      return keys::Special(keys::kLeft);
    case SDLK_RIGHT:
      return keys::Special(keys::kRight);
    case SDLK_HOME:
      return keys::Special(keys::kHome);
    case SDLK_END:
      return keys::Special(keys::kEnd);
    case SDLK_PAGEUP:
      return keys::Special(keys::kPgUp);
    case SDLK_PAGEDOWN:
      return keys::Special(keys::kPgDn);
    case SDLK_INSERT:
      return keys::Special(keys::kIns);
    case SDLK_DELETE:
      return keys::Special(keys::kDel);
    case SDLK_F11:
      return keys::Special(keys::kF11);
    case SDLK_F12:
      return keys::Special(keys::kF12);
    default:
      break;
  }
  if (sym.sym >= SDLK_F1 && sym.sym <= SDLK_F10)
    return keys::Special(static_cast<std::uint8_t>(keys::kF1 + (sym.sym - SDLK_F1)));
  // With Num Lock off the keypad is the cursor block, as on a PC.
  if (!(sym.mod & KMOD_NUM)) {
    switch (sym.sym) {
      case SDLK_KP_8:
        return keys::Special(keys::kUp);
      case SDLK_KP_2:
        return keys::Special(keys::kDown);
      case SDLK_KP_4:
        return keys::Special(keys::kLeft);
      case SDLK_KP_6:
        return keys::Special(keys::kRight);
      case SDLK_KP_7:
        return keys::Special(keys::kHome);
      case SDLK_KP_1:
        return keys::Special(keys::kEnd);
      case SDLK_KP_9:
        return keys::Special(keys::kPgUp);
      case SDLK_KP_3:
        return keys::Special(keys::kPgDn);
      case SDLK_KP_0:
        return keys::Special(keys::kIns);
      case SDLK_KP_PERIOD:
        return keys::Special(keys::kDel);
      default:
        break;
    }
  }
  return std::nullopt;
}

class SdlBackend final : public WindowBackend {
 public:
  // Takes over the window; text input has been started.
  SdlBackend(SDL_Window* window, std::unique_ptr<SdlSpeaker> speaker)
      : window_(window),
        painter_(window),
        speaker_(std::move(speaker)),
        start_counter_(SDL_GetPerformanceCounter()),
        counter_hz_(SDL_GetPerformanceFrequency()) {}
  ~SdlBackend() override {
    speaker_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  std::optional<KeyText> PollKey() override {
    HandlePending();
    return TakeKey();
  }

  KeyText WaitKey(const ScreenState& screen) override {
    painter_.Show(screen, NowMicros());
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
    painter_.Show(screen, NowMicros());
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

  // Sleeps until an event arrives, the cursor blinks, the tone's device can
  // pause or close, or `deadline`.
  void WaitEvent(std::optional<std::uint64_t> deadline) {
    std::optional<std::uint64_t> wake = deadline;
    const auto earliest = [&wake](std::uint64_t t) { wake = wake ? std::min(*wake, t) : t; };
    if (const auto blink = painter_.NextBlink()) earliest(*blink);
    if (speaker_) {
      if (const auto deadline = speaker_->NextDeadline()) earliest(*deadline);
    }
    if (title_back_at_) earliest(*title_back_at_);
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
    else if (!wake)
      SDL_Delay(10);
    const std::uint64_t now = NowMicros();
    if (speaker_) speaker_->Idle(now);
    painter_.BlinkIfDue(now);
    RestoreTitleIfDue(now);
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
          // Every change of size comes as SIZE_CHANGED; the surface is new then.
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            painter_.RepaintAll();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            painter_.Uncovered();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& sym = event.key.keysym;
        // Print Screen, or Ctrl+F5 where the desktop keeps Print Screen for
        // its own tool, keeps a picture of the window; the PC never sees it.
        if (sym.sym == SDLK_PRINTSCREEN || (sym.sym == SDLK_F5 && (sym.mod & KMOD_CTRL))) {
          if (!event.key.repeat) KeepPicture();
          break;
        }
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
      default:
        break;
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

  // Writes the window's picture to the user's pictures folder and shows its
  // name in the window's title for a few seconds.
  void KeepPicture() {
    const Snapshot picture = painter_.Picture();
    const auto env = [](const char* name) -> std::optional<std::string> {
      const char* value = std::getenv(name);
      if (!value) return std::nullopt;
      return std::string(value);
    };
    const Result<std::filesystem::path> saved = SavePicture(
        PicturesFolder(env), std::time(nullptr), [&](const std::string& path) { return WriteRgbPng(picture, path); });
    if (saved.ok()) {
      NoteInTitle("picture " + saved->filename().string(), false);
    } else {
      std::fprintf(stderr, "foucault: no picture: %s\n", saved.message().c_str());
      NoteInTitle("no picture: " + saved.message(), false);
    }
  }

  void NoteInTitle(const std::string& note, bool lasting) override {
    if (lasting) lasting_note_ = note;
    if (lasting && note.empty()) {
      title_back_at_.reset();
    } else if (!lasting) {
      title_back_at_ = NowMicros() + kTitleMessageMicros;
    }
    ShowTitle(note);
  }

  void ShowTitle(const std::string& note) {
    const std::string title = note.empty() ? std::string(kTitle) : std::string(kTitle) + " - " + note;
    SDL_SetWindowTitle(window_, title.c_str());
  }

  void RestoreTitleIfDue(std::uint64_t now) {
    if (title_back_at_ && now >= *title_back_at_) {
      ShowTitle(lasting_note_);
      title_back_at_.reset();
    }
  }

  void ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    painter_.RepaintAll();
  }

  SDL_Window* window_;
  WindowPainter painter_;
  std::unique_ptr<SdlSpeaker> speaker_;
  std::uint64_t start_counter_, counter_hz_;
  std::deque<KeyText> keys_;
  bool quit_ = false;
  // When the title, showing a note for a few seconds (the name of a picture
  // just kept, a test kept in the log), goes back to the lasting note (a
  // test not kept, until a later one is) or to the program's name alone.
  std::optional<std::uint64_t> title_back_at_;
  std::string lasting_note_;
};

}  // namespace

namespace {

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

Result<std::unique_ptr<WindowBackend>> CreateSdlBackend() {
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
  if (init != 0) return Error("no display is available (" + OneLine(SDL_GetError()) + ")");
  const int scale = InitialScale();
  SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                                        kGraphicsHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!window) {
    Error error(OneLine(SDL_GetError()));
    SDL_Quit();
    return error;
  }
  SDL_SetWindowMinimumSize(window, kScreenWidth / 4, kGraphicsHeight / 4);
  SDL_StartTextInput();
  // Audio starts with the first tone, not here: the first picture does not
  // wait for it, and a program that sounds no tone runs no audio thread.
  return std::unique_ptr<WindowBackend>(std::make_unique<SdlBackend>(window, OpenSdlSpeaker()));
}

}  // namespace foucault
