/*
 * Keeps the last mouse reading as shared state: the button waits and the middle-press latch work
 * on what ReadMouse stores, beside stateless hit tests and text helpers.
 */
#include "editor/editor.h"

namespace tintor {

const tintor::MouseState& Editor::ReadMouse() {
  MouseState = mouse.Read();
  // With TakeMiddlePress called after each reading, button values 4, 4, 0, 4 count as two presses,
  // because a value other than 4 re-arms the latch.
  if (MouseState.buttons != 4) middle_press_taken = false;
  return MouseState;
}

bool Editor::TakeMiddlePress() {
  if (MouseState.buttons != 4 || middle_press_taken) return false;
  middle_press_taken = true;
  return true;
}

void Editor::ClipToCanvas() {
  services.screen.SetClip(layout::kCanvasX1, layout::kCanvasY1, layout::kCanvasX2, layout::kCanvasY2);
}

void Editor::WaitForButtonsUp() {
  while (ReadMouse().buttons != 0) {
  }
}

void Editor::WaitForLeftUp() {
  while (ReadMouse().buttons == 1) {
  }
}

bool OverCanvas(double px, int py) {
  // x moves in halves, so 50.5 and 318.5 pass although the canvas columns are 51 to 318; rows 1 to
  // 134 match exactly.
  return px > 50 && px < 319 && py > 0 && py < 135;
}

bool OnSelectorStrip(double px, int py) {
  return px > 60 && px < 212 && py > 144 && py < 182;
}

bool OnArrowBox(double px, int py) {
  return px > 50 && px < 60 && py > 144 && py < 182;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string WithDefaultExtension(std::string_view name, std::string_view extension) {
  std::string result(name);
  if (result.find('.') == std::string::npos) result += extension;
  return result;
}

}  // namespace tintor
