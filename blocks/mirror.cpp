#include "blocks/mirror.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/view_toggle.h"
#include "format/image_block.h"
#include "tools/rectangle_drag.h"
#include "tools/tool_loop.h"
#include "tools/undo_snapshot.h"

namespace tintor {

namespace {

// The canvas as each direction sees it: the first row never counts, and VReverse leaves out the last
// column as well.
bool OnHReverseCanvas(double px, int py) {
  return px > 50 && px < 319 && py > 1 && py < 135;
}

bool OnVReverseCanvas(double px, int py) {
  return px > 50 && px < 318 && py > 1 && py < 135;
}

enum class Axis { Columns, Rows };

struct Direction {
  const char* word;
  Axis exchanged;
  CanvasTest over_canvas;
  OffCanvasPrompt off_canvas_prompt;
  DragStatus drag_status;
  DragPointer drag_pointer;
};

constexpr Direction kHReverse{"HReverse",
                              Axis::Columns,
                              OnHReverseCanvas,
                              OffCanvasPrompt::Keep,
                              DragStatus::WhenCornerFollows,
                              DragPointer::ShownBetweenFlashes};
constexpr Direction kVReverse{"VReverse",
                              Axis::Rows,
                              OnVReverseCanvas,
                              OffCanvasPrompt::Clear,
                              DragStatus::EveryPass,
                              DragPointer::HiddenThroughout};

const Direction& DirectionOf(const std::string& mirror_mode) {
  return UpperCase(mirror_mode) == "V" ? kVReverse : kHReverse;
}

// Exchanges whole lines pairwise from the outside in, each through two line blocks of its own; with an odd
// number of lines the middle one stays.
void Mirror(Editor& editor, Axis exchanged, const DraggedRectangle& r) {
  const bool columns = exchanged == Axis::Columns;
  // Line n of the rectangle: column n from its top row to its bottom row, or row n across it.
  const auto line = [&](int n) {
    return columns ? DraggedRectangle{n, r.y1, n, r.y2} : DraggedRectangle{r.x1, n, r.x2, n};
  };
  const std::size_t line_bytes = columns ? ImageBlockBytes(1, r.Height()) : ImageBlockBytes(r.Width(), 1);
  std::vector<std::uint8_t> a(line_bytes);
  std::vector<std::uint8_t> b(line_bytes);
  Screen& screen = editor.screen();
  const int first = columns ? r.x1 : r.y1;
  const int last = columns ? r.x2 : r.y2;
  for (int k = 0; first + k < last - k; ++k) {
    const DraggedRectangle line_a = line(first + k);
    const DraggedRectangle line_b = line(last - k);
    screen.CaptureBlock(line_a.x1, line_a.y1, line_a.x2, line_a.y2, a);
    screen.CaptureBlock(line_b.x1, line_b.y1, line_b.x2, line_b.y2, b);
    screen.PasteBlock(line_a.x1, line_a.y1, b, PutAction::Pset);
    screen.PasteBlock(line_b.x1, line_b.y1, a, PutAction::Pset);
  }
}

// The view copy taken at the anchor is the picture just before the latest mirroring (or, after a view
// switch, the new view's picture): pasting it back takes that mirroring away, and nothing more.
void PutBackLatest(Editor& editor) {
  editor.HidePointer();
  PasteViewCopy(editor);
  editor.ShowPointer();
}

std::optional<Next> MirrorPass(Editor& editor, const Direction& direction) {
  if (editor.Buttons() == 1) {
    const std::optional<DraggedRectangle> rectangle =
        DragRectangle(editor, {.word = direction.word,
                               .corners = CornerLimit::InsideClip,
                               .status = direction.drag_status,
                               .pointer = direction.drag_pointer});
    // A release before the far corner ever followed points at no rectangle.
    if (rectangle) {
      editor.HidePointer();
      Mirror(editor, direction.exchanged, *rectangle);
      editor.ShowPointer();
    }
  }
  if (editor.Buttons() == 2) PutBackLatest(editor);
  return std::nullopt;
}

}  // namespace

void AskMirrorMode(Editor& editor) {
  editor.MirrorMode = editor.services.AskLine("(V)ertical or (H)orizontal? ");
  editor.services.ClearPromptArea();
}

Next RunMirror(Editor& editor) {
  if (editor.MirrorMode.empty()) {
    editor.services.ClearPromptArea();
    editor.ShowPointer();  // the main loop hid it at the press
    return Next::MainLoop;
  }
  const Direction& direction = DirectionOf(editor.MirrorMode);
  UndoSnapshot(editor);
  return ToolLoop(editor, direction.word, [&] { return MirrorPass(editor, direction); },
                  {.over_canvas = direction.over_canvas, .off_canvas_prompt = direction.off_canvas_prompt});
}

}  // namespace tintor
