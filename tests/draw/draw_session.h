// What the drawing-tool sessions share: starting tools the way a user clicks, a colour to draw in, and
// the canvas pixels to compare against a reference drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/editor_session.h"
#include "vga/screen.h"

namespace tintor::testing {

// The colour the sessions draw in: the third cell of the selector's first page.
inline constexpr int kInk = 2;
inline constexpr int kInkCellX = 108, kInkCellY = 150;
// Colour 11 and colour 1 on the first page.
inline constexpr int kElevenCellX = 127, kElevenCellY = 170;
inline constexpr int kOneCellX = 89, kOneCellY = 150;
// The confirm box of Undo and Erase Screen, and a place below the cells that is not in it.
inline constexpr int kConfirmX = 9, kConfirmY = 158;
inline constexpr int kBelowCellsX = 30, kBelowCellsY = 170;

// A left click on a selector cell from the main loop.
inline void PickFromMainLoop(EditorSession& session, int x, int y) {
  session.script().Press(x, y).Move(x, y);
}

// A press on a tool cell read by the main loop, then the button up over the cell.
inline void StartTool(EditorSession& session, Tool tool, int buttons = 1) {
  const auto [x, y] = EditorSession::CellCentre(tool);
  session.script().Press(x, y, buttons).Move(x, y, 2);
}

// From inside a running tool: the tool's pass sees the press and leaves, the main loop sees it still down.
inline void SwitchTool(EditorSession& session, Tool tool, int buttons = 1) {
  const auto [x, y] = EditorSession::CellCentre(tool);
  session.script().Press(x, y, buttons, 2).Move(x, y, 2);
}

// The size picker (a right click on Draw) set by a left click `size` pixels right of its centre; Draw runs
// afterwards with the round brush of that radius.
inline void PickBrushSize(EditorSession& session, int size) {
  StartTool(session, Tool::Draw, 2);
  session.script().Press(62 + size, 12).Move(62 + size, 12);
}

// The size picker switched to the checkerboard by a right click, then set to `size` by a left click.
inline void PickCheckerboard(EditorSession& session, int size) {
  StartTool(session, Tool::Draw, 2);
  session.script().Press(62 + size, 12, 2).Move(62 + size, 12).Press(62 + size, 12).Move(62 + size, 12);
}

// A left drag: pressed at the first point, held through the middle ones, released at the last.
inline void DragThrough(EditorSession& session, const std::vector<std::pair<int, int>>& points) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    session.script().Press(points[i].first, points[i].second);
  session.script().Move(points.back().first, points.back().second);
}

// Answers the "Undo?" / "Erase Screen?" question: down to the lower panel, then a click in the confirm box
// (or, to cancel, below the cells beside it).
inline void Confirm(EditorSession& session) {
  session.script().Move(kConfirmX, 130).Press(kConfirmX, kConfirmY).Move(kBelowCellsX, kBelowCellsY);
}
inline void Decline(EditorSession& session) {
  session.script().Move(kConfirmX, 130).Press(kBelowCellsX, kBelowCellsY).Move(kBelowCellsX, kBelowCellsY);
}

// The Fill tool started from the main loop, its paint colour and then its border colour picked.
inline void StartFill(EditorSession& session, std::pair<int, int> paint, std::pair<int, int> border) {
  StartTool(session, Tool::Fill);
  session.script().Press(paint.first, paint.second).Move(paint.first, paint.second);
  session.script().Press(border.first, border.second).Move(border.first, border.second);
}

// Whether a line of the prompt area reads `text`.
inline bool PromptShows(const EditorSession& session, const std::string& text) {
  return session.PromptRow(24) == text || session.PromptRow(25) == text;
}

using PixelSet = std::set<std::pair<int, int>>;

// The pixels of one colour in a rectangle of the screen.
inline PixelSet PixelsOf(const Screen& screen, int colour, int x1 = 51, int y1 = 1, int x2 = 318,
                         int y2 = 134) {
  PixelSet pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (screen.Pixel(x, y) == colour) pixels.insert({x, y});
    }
  }
  return pixels;
}

// What the primitives draw on a blank screen clipped to the canvas: the figure a tool should leave.
inline PixelSet ReferenceFigure(const std::function<void(Screen&)>& draw) {
  Screen reference;
  reference.EnterGraphicsScreen();
  reference.SetClip(51, 1, 318, 134);
  draw(reference);
  return PixelsOf(reference, kInk);
}

// A pixel of a 320-wide block kept in a BSV scratch file (7-byte file header, 4-byte block header).
inline int ScratchPixel(const std::vector<std::uint8_t>& file, int x, int y) {
  return file.at(7 + 4 + static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x));
}

}  // namespace tintor::testing
