#include "draw/shapes.h"

#include <algorithm>
#include <cmath>

#include "display/backend.h"
#include "editor/saved_work.h"
#include "editor/view_toggle.h"
#include "tools/tool_loop.h"
#include "tools/undo_snapshot.h"
#include "vga/rounding.h"

namespace tintor {

namespace {

struct Anchor {
  int x = 0;
  int y = 0;
};

Anchor AnchorAtPointer(const Editor& editor) {
  return {RoundHalfEven(editor.Px()), editor.Py()};
}

// Figures from the anchor to the pointer, in CurrentColour.
using Figure = void (*)(Editor& editor, Anchor anchor);

void BoxFigure(Editor& editor, Anchor anchor) {
  editor.screen().DrawBox(anchor.x, anchor.y, RoundHalfEven(editor.Px()), editor.Py(), editor.CurrentColour);
}

void LineFigure(Editor& editor, Anchor anchor) {
  editor.screen().DrawLine(anchor.x, anchor.y, editor.Px(), editor.Py(), editor.CurrentColour);
}

// The larger of the two distances, the vertical one on a tie.
void CircleFigure(Editor& editor, Anchor anchor) {
  const double dx = std::abs(editor.Px() - anchor.x);
  const int dy = std::abs(editor.Py() - anchor.y);
  const int radius = dx > dy ? RoundHalfEven(dx) : dy;
  editor.screen().DrawEllipse(anchor.x, anchor.y, radius, editor.CurrentColour);
}

// Radii rx across and ry down, through the circle primitive's aspect; nothing while either is 0.
void OvalFigure(Editor& editor, Anchor anchor) {
  const int rx = RoundHalfEven(std::abs(editor.Px() - anchor.x));
  const int ry = std::abs(editor.Py() - anchor.y);
  if (rx == 0 || ry == 0) return;
  const double aspect = static_cast<double>(ry) / rx;
  editor.screen().DrawEllipse(anchor.x, anchor.y, std::max(rx, ry), editor.CurrentColour, aspect);
}

enum class StatusWhileDragging { OverCanvas, Anywhere };

struct Shape {
  const char* word;
  Figure figure;
  StatusWhileDragging status;
};

constexpr Shape kOval{"Oval", OvalFigure, StatusWhileDragging::OverCanvas};
constexpr Shape kBox{"Box", BoxFigure, StatusWhileDragging::Anywhere};
constexpr Shape kCircle{"Circle", CircleFigure, StatusWhileDragging::OverCanvas};
constexpr Shape kLine{"Line", LineFigure, StatusWhileDragging::OverCanvas};

void DragStatusLine(Editor& editor, const Shape& shape) {
  if (editor.ViewFlag != View::Windowed) return;
  if (shape.status == StatusWhileDragging::Anywhere || OverCanvas(editor.Px(), editor.Py())) {
    StatusLine(editor, shape.word);
  }
}

// Takes away everything drawn since the last drag began.
void Restore(Editor& editor) {
  editor.HidePointer();
  PasteViewCopy(editor);
  editor.ShowPointer();
}

// While the left button is held, only the figure for the latest position is on the picture: every poll
// puts the background back before drawing. The figure of the release stays; work kept before the release
// (the program ended from outside, a page hidden) is the picture as it was before the drag.
void Drag(Editor& editor, const Shape& shape) {
  const Anchor anchor = AnchorAtPointer(editor);
  editor.HidePointer();
  CaptureViewCopy(editor);
  editor.ShowPointer();
  const PictureAside picture_under_the_figure(editor, [&] { return PictureUnderViewCopy(editor); });
  try {
    do {
      editor.ReadMouse();
      DragStatusLine(editor, shape);
      editor.HidePointer();
      PasteViewCopy(editor);
      shape.figure(editor, anchor);
      editor.ShowPointer();
    } while (editor.Buttons() == 1);
  } catch (const ExitRequested&) {
    Restore(editor);
    throw;
  }
}

// Lines from one anchor to every position the pointer passes while both buttons are held; all of them stay.
void Fan(Editor& editor) {
  const Anchor anchor = AnchorAtPointer(editor);
  editor.HidePointer();
  do {
    editor.ReadMouse();
    LineFigure(editor, anchor);
  } while (editor.Buttons() == 3);
  editor.ShowPointer();
}

enum class FanMode { None, BothButtons };

Next RunShape(Editor& editor, const Shape& shape, FanMode fan_mode) {
  UndoSnapshot(editor);
  return ToolLoop(editor, shape.word, [&]() -> std::optional<Next> {
    if (editor.Buttons() == 1) Drag(editor, shape);
    if (editor.Buttons() == 2) Restore(editor);
    if (fan_mode == FanMode::BothButtons && editor.Buttons() == 3) Fan(editor);
    return std::nullopt;
  });
}

}  // namespace

Next RunOval(Editor& editor) {
  return RunShape(editor, kOval, FanMode::None);
}

Next RunBox(Editor& editor) {
  return RunShape(editor, kBox, FanMode::None);
}

Next RunCircle(Editor& editor) {
  return RunShape(editor, kCircle, FanMode::None);
}

Next RunLine(Editor& editor) {
  return RunShape(editor, kLine, FanMode::BothButtons);
}

}  // namespace tintor
