// foucault-icon OUT.png: renders the program's emblem, in the greys it shows
// on the readings screen, as the desktop icon. Run at build time.
#include <cstdio>
#include <string>

#include "control/program_flow.hpp"
#include "screen/snapshot.hpp"
#include "screens/screens.hpp"

namespace {

// Answers nothing and waits for nothing: the emblem is drawn without input.
class SilentBackend : public foucault::Backend {
 public:
  void Present(const foucault::ScreenState&) override {}
  std::optional<foucault::KeyText> PollKey() override { return std::nullopt; }
  foucault::KeyText WaitKey() override { return "x"; }
  std::uint64_t NowMicros() override { return 0; }
  void SleepUntil(std::uint64_t) override {}
  void StartTone(float, float, std::uint64_t) override {}
  void ModeChanged(foucault::DisplayMode) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: foucault-icon OUT.png\n");
    return 2;
  }
  SilentBackend backend;
  foucault::Screen screen(backend);
  foucault::Run run(screen);
  foucault::LogoDrawing(run);
  run.gfx.SetDisplayMode(foucault::DisplayMode::Graphics);
  foucault::SetEntryWindow(run.gfx);
  foucault::ReadingsDecoration(run);

  // The emblem's square, pixels (170, 50) to (470, 350).
  const foucault::Snapshot full = foucault::TakeSnapshot(screen.state, "icon");
  if (full.width != foucault::kScreenWidth || full.height != foucault::kGraphicsHeight) {
    std::fprintf(stderr, "foucault-icon: the emblem could not be drawn\n");
    return 1;
  }
  foucault::Snapshot icon = full;
  icon.width = icon.height = 301;
  icon.pixels.assign(301 * 301, 0);
  for (int y = 0; y < 301; ++y)
    for (int x = 0; x < 301; ++x) icon.pixels[y * 301 + x] = full.Pixel(170 + x, 50 + y);
  std::string error;
  if (!foucault::WritePng(icon, argv[1], error)) {
    std::fprintf(stderr, "foucault-icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
