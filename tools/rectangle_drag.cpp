#include "tools/rectangle_drag.h"

#include <algorithm>

#include "editor/view_toggle.h"
#include "tools/tool_loop.h"
#include "vga/rounding.h"

namespace tintor {

namespace {

using namespace layout;

constexpr int kOutlineColour = 15;

struct Bounds {
  int x1 = 0;
  int y1 = 0;
  int x2 = kScreenWidth - 1;
  int y2 = kScreenHeight - 1;
};

// In the windowed view the pointer counts as over the canvas from x 50.5, which rounds to 50, the column of
// the canvas frame; in the full view the last driver position maps to x 319.5, which rounds to 320, one
// column past the picture. A rectangle holds picture pixels only, as the user sees them: a saved block that
// starts with a column of frame colour, or a full-screen block 321 pixels wide (which a QuickBASIC PUT at
// x = 0 refuses), is not what was dragged, and a mirrored column on the frame fails its paste under the
// canvas clip. So corners never land there.
Bounds CornerBounds(const Editor& editor, CornerLimit limit) {
  if (editor.ViewFlag == View::Full || limit == CornerLimit::OnScreen) return {};
  if (limit == CornerLimit::InsideClip) return {kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2};
  return {kCanvasX1, 0, kScreenWidth - 1, kScreenHeight - 1};
}

struct Corner {
  int x = 0;
  int y = 0;
};

Corner CornerAtPointer(const Editor& editor, const Bounds& bounds) {
  return {std::clamp(RoundHalfEven(editor.Px()), bounds.x1, bounds.x2),
          std::clamp(editor.Py(), bounds.y1, bounds.y2)};
}

// Whether a far corner may be shown and end the drag.
bool Usable(const Editor& editor, CornerLimit limit, Corner far) {
  if (limit != CornerLimit::PictureInView || editor.ViewFlag == View::Full) return true;
  return far.x <= kCanvasX2 && far.y <= kCanvasY2;
}

void FlashOutline(Editor& editor, const DragRules& rules, Corner anchor, Corner far) {
  const bool hide = rules.pointer == DragPointer::ShownBetweenFlashes;
  if (hide) editor.HidePointer();
  editor.screen().DrawBox(anchor.x, anchor.y, far.x, far.y, kOutlineColour);
  PasteViewCopy(editor);
  if (hide) editor.ShowPointer();
}

}  // namespace

std::optional<DraggedRectangle> DragRectangle(Editor& editor, const DragRules& rules) {
  const Bounds bounds = CornerBounds(editor, rules.corners);
  const Corner anchor = CornerAtPointer(editor, bounds);
  editor.HidePointer();
  CaptureViewCopy(editor);
  if (rules.pointer == DragPointer::ShownBetweenFlashes) editor.ShowPointer();
  std::optional<Corner> far;
  while (true) {
    editor.ReadMouse();
    const bool windowed = editor.ViewFlag == View::Windowed;
    if (windowed && rules.status == DragStatus::EveryPass) StatusLine(editor, rules.word);
    if (editor.Px() > anchor.x && editor.Py() > anchor.y) {
      far = CornerAtPointer(editor, bounds);
      if (Usable(editor, rules.corners, *far)) {
        if (windowed && rules.status == DragStatus::WhenCornerFollows) StatusLine(editor, rules.word);
        FlashOutline(editor, rules, anchor, *far);
      }
    }
    if (editor.Buttons() != 1 && (!far || Usable(editor, rules.corners, *far))) break;
  }
  if (rules.pointer == DragPointer::HiddenThroughout) editor.ShowPointer();
  if (!far) return std::nullopt;
  return DraggedRectangle{anchor.x, anchor.y, far->x, far->y};
}

}  // namespace tintor
