/*
 * Keeps the screen, its text area and the backend in step. A mode change reaches the screen first,
 * then the text area, and the backend is told last. Line input is assembled here from the
 * backend's single keys and echoed through the text area.
 */
#include "display/screen_services.h"

#include <utility>

namespace tintor {

namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kFirstPrintable = 32;
constexpr char kLastPrintable = 126;

}  // namespace

ScreenServices::ScreenServices(Backend& backend, std::filesystem::path directory)
    : files(std::move(directory)), backend_(backend) {}

void ScreenServices::EnterGraphicsScreen() {
  // A repeated call stops here, so the backend hears of a mode change only when there is one.
  if (screen.InGraphicsMode()) return;
  screen.EnterGraphicsScreen();
  text.EnterGraphicsScreen();
  backend_.ModeChanged();
}

void ScreenServices::LeaveGraphicsScreen() {
  screen.LeaveGraphicsScreen();
  text.LeaveGraphicsScreen();
  backend_.ModeChanged();
}

void ScreenServices::ClearScreen() {
  screen.ClearScreen();
  text.HomeCursor();
}

std::string ScreenServices::AskLine(std::string_view prompt) {
  text.PrintItem(prompt, LineEnd::Continue);
  std::string answer;
  while (true) {
    const std::string key = backend_.ReadKey();
    if (key.size() != 1) continue;  // nothing waiting, or an extended key
    const char c = key[0];
    if (c == kEnter) break;
    if (c == kBackspace) {
      // With nothing typed, Backspace must not reach the text area, where it would erase the
      // prompt's last character.
      if (answer.empty()) continue;
      answer.pop_back();
      text.EraseLastCharacter();
    } else if (c >= kFirstPrintable && c <= kLastPrintable) {
      answer += c;
      text.EchoCharacter(c);
    }
  }
  text.PrintItem(std::string_view{}, LineEnd::End);
  return answer;
}

}  // namespace tintor
