#pragma once

#include <optional>
#include <string_view>

#include "editor/editor.h"

namespace tintor {

// A rectangle of the screen, inclusive of both corners, x1 <= x2 and y1 <= y2.
struct DraggedRectangle {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
};

// How far the corners of a drag may go, and which far corners end it.
enum class CornerLimit {
  // Picture pixels as the view shows them: from column 51 in the windowed view, up to column 319 in the
  // full view. In the windowed view a far corner beyond the canvas is neither shown nor taken: the
  // rectangle ends only once the pointer has brought it back over the canvas.
  PictureInView,
  // Both corners held inside the canvas (windowed view) or the screen (full view), so every line of the
  // rectangle can be pasted back under the clip.
  InsideClip,
  // Both corners held on the screen; beyond the canvas the pixels there are taken as they are.
  OnScreen,
};

// When the drag prints the StatusLine (windowed view only).
enum class DragStatus { WhenCornerFollows, EveryPass };

// What the pointer does while dragging: shown between the outline's flashes, or hidden from the anchor
// to the release.
enum class DragPointer { ShownBetweenFlashes, HiddenThroughout };

struct DragRules {
  std::string_view word{};  // the StatusLine's word
  CornerLimit corners = CornerLimit::PictureInView;
  DragStatus status = DragStatus::WhenCornerFollows;
  DragPointer pointer = DragPointer::ShownBetweenFlashes;
};

// The drag that starts with the left button down in the last MouseState: anchors a corner at the pointer,
// takes the view's copy of the picture, and while the button is held lets the far corner follow the
// pointer whenever it is strictly right of and below the anchor, flickering the outline there in colour 15
// (drawn and at once wiped by the view copy: the picture never changes). Ends when the button is up, with
// the pointer as it was at the start and the view copy still in the BlockBuffer. Returns nothing when the
// far corner never followed: no rectangle was pointed at.
std::optional<DraggedRectangle> DragRectangle(Editor& editor, const DragRules& rules);

}  // namespace tintor
