/*
 * Carries colour and key input between the screen state and the backend. WaitKey shows the screen
 * before it asks for a key, and InputNumber goes through it, while PollKey neither shows nor
 * waits. The printing and cursor calls leave the state as it is.
 */
#include "screen/text_console.hpp"

namespace foucault {

std::string NumberText(float) { return " 0"; }
std::string FormatNumber(std::string_view format, float) { return std::string(format); }
std::optional<float> ParseNumberLine(std::string_view) { return 0.0f; }

TextConsole::TextConsole(ScreenState& screen, Backend& backend) : screen_(screen), backend_(backend) {}
void TextConsole::Locate(std::optional<int>, std::optional<int>) {}
void TextConsole::SetColour(int colour) { screen_.text_colour = colour; }
int TextConsole::Colour() const { return screen_.text_colour; }
void TextConsole::ClearScreen() {}
void TextConsole::PrintText(std::string_view, bool) {}
void TextConsole::LineEnd() {}
void TextConsole::PrintNumber(float, bool) {}
void TextConsole::PrintBare(float) {}
void TextConsole::PrintFormatted(std::string_view, float, bool) {}
void TextConsole::Tab(int) {}
void TextConsole::Spaces(int) {}
float TextConsole::InputNumber(std::string_view, bool) { WaitKey(); return 0; }
// When no key is waiting the caller gets a default KeyText, so there is a value in either case.
KeyText TextConsole::PollKey() { return backend_.PollKey().value_or(KeyText{}); }
KeyText TextConsole::WaitKey() {
  // Without this step the wait could begin with an older picture in front of the user.
  backend_.Present(screen_);
  return backend_.WaitKey();
}
int TextConsole::Row() const { return screen_.cursor_row; }
int TextConsole::Col() const { return screen_.cursor_col; }
void TextConsole::PutChar(unsigned char) {}
void TextConsole::ScrollUp() {}

}  // namespace foucault
