// What the block-tool sessions share: a picture to start from, the tools' questions answered, and the
// picture's pixels to compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/files/picture_fixtures.h"

namespace tintor::testing {

// A right click on a tool cell and the answer to its question, typed and ended with Enter.
inline void AnswerRightClick(EditorSession& session, Tool tool, const std::string& answer) {
  session.ClickCell(tool, 2);
  Type(session, answer + "\r");
}

// Esc typed while a tool reads keys (the pointer over the canvas): the view switches.
inline void SwitchViewWithEsc(EditorSession& session) {
  session.script().Keys("\x1b").Move(200, 60);
}

// The middle button clicked over the canvas.
inline void MiddleClick(EditorSession& session, int x = 200, int y = 60) {
  session.script().Press(x, y, 4).Move(x, y);
}

// A press and release at one place.
inline void ClickAt(EditorSession& session, int x, int y, int buttons = 1) {
  session.script().Press(x, y, buttons).Move(x, y);
}

// From inside a running tool: Undo started on its cell and confirmed on the OK box.
inline void UndoFromTool(EditorSession& session) {
  ClickCellFromTool(session, Tool::Undo);
  session.script().Move(9, 130).Press(9, 158).Move(30, 170);
  session.Rest();
}

inline std::uint8_t PictureAt(const std::vector<std::uint8_t>& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y * 320 + x)];
}

inline std::uint8_t& PictureAt(std::vector<std::uint8_t>& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y * 320 + x)];
}

// The pixel the display shows for the frame now ending.
inline int ShownPixel(EditorSession& session, int x, int y) {
  return session.screen().ShownPixels()[static_cast<std::size_t>(y * 320 + x)];
}

}  // namespace tintor::testing
