#include "draw/freehand.h"

#include <array>
#include <cmath>

#include "display/backend.h"
#include "editor/pointer_shapes.h"
#include "editor/saved_work.h"
#include "tools/tool_loop.h"
#include "tools/undo_snapshot.h"
#include "vga/rounding.h"

namespace tintor {

namespace {

using namespace layout;

struct Offset {
  int dx = 0;
  int dy = 0;
};

// The nine dots of the airbrush, laid in this order on every pass.
constexpr std::array<Offset, 9> kSprayPattern{
    {{0, 0}, {3, 6}, {-7, -5}, {5, -8}, {-5, 5}, {0, 4}, {0, -3}, {6, 0}, {-6, 0}}};

void SetPointer(Editor& editor, const PointerWithHotSpot& pointer) {
  editor.mouse.SetPointerShape(pointer.hot_x_driver, pointer.hot_y, pointer.shape);
}

// v counts as even when v / 2 is whole, so a value ending in .5 is never even.
bool IsEven(double v) {
  const double half = v / 2;
  return half == std::floor(half);
}

// --- Draw ---------------------------------------------------------------------------------------------

// The round brush: circles of every radius up to BrushSize, with a box filling the middle of the larger
// sizes.
void Stamp(Editor& editor, double x, double y) {
  Screen& screen = editor.screen();
  const int colour = editor.CurrentColour;
  for (int r = 0; r <= editor.BrushSize; ++r) screen.DrawEllipse(x, y, r, colour);
  switch (editor.BrushSize) {
    case 7:
    case 8:
      screen.FillBox(x - 5, y - 4, x + 5, y + 4, colour);
      break;
    case 5:
    case 6:
      screen.FillBox(x - 3, y - 3, x + 3, y + 3, colour);
      break;
    case 2:
    case 3:
    case 4:
      screen.FillBox(x - 1, y - 1, x + 1, y + 1, colour);
      break;
    default:
      break;
  }
}

// A band of 2 * BrushSize + 1 lines between two stamps: stacked for a flat move, side by side for a steep
// one.
void Join(Editor& editor, int prev_x, int prev_y, double x, int y) {
  Screen& screen = editor.screen();
  const int colour = editor.CurrentColour;
  const double dx = prev_x - x;
  const int dy = prev_y - y;
  const bool flat = dx != 0 && (dy == 0 || std::abs(dy / dx) <= 1);
  for (int i = 0; i <= editor.BrushSize; ++i) {
    if (flat) {
      screen.DrawLine(prev_x, prev_y - i, x, y - i, colour);
      screen.DrawLine(prev_x, prev_y + i, x, y + i, colour);
    } else {
      screen.DrawLine(prev_x - i, prev_y, x - i, y, colour);
      screen.DrawLine(prev_x + i, prev_y, x + i, y, colour);
    }
  }
}

// The stroke follows the pointer until the left button comes up; the pointer stays hidden throughout
// (each poll's hide and show pair up inside the outer hide).
void RoundStroke(Editor& editor) {
  editor.HidePointer();
  Stamp(editor, editor.Px(), editor.Py());
  int prev_x = RoundHalfEven(editor.Px());
  int prev_y = editor.Py();
  do {
    editor.HidePointer();
    editor.ReadMouse();
    const double px = editor.Px();
    const int py = editor.Py();
    if (editor.ViewFlag == View::Windowed) StatusLine(editor, "");
    if (px != prev_x || py != prev_y) {
      Stamp(editor, px, py);
      Join(editor, prev_x, prev_y, px, py);
    }
    editor.ShowPointer();
    prev_x = RoundHalfEven(px);
    prev_y = py;
  } while (editor.Buttons() == 1);
  editor.ShowPointer();
}

// Pixels where x and y are both even or both not even, around the pointer.
void CheckerboardStamp(Editor& editor) {
  editor.HidePointer();
  const int s = editor.PatternSize;
  for (int j = -s; j <= s; ++j) {
    const int y = editor.Py() + j;
    for (int k = -s; k <= s; ++k) {
      const double x = editor.Px() + k;
      if (IsEven(x) == IsEven(y)) editor.screen().PlotPixel(x, y, editor.CurrentColour);
    }
  }
  editor.ShowPointer();
}

std::optional<Next> DrawStep(Editor& editor) {
  if (editor.Buttons() != 1) return std::nullopt;
  if (editor.BrushMode == 0) {
    RoundStroke(editor);
  } else {
    CheckerboardStamp(editor);
  }
  return std::nullopt;
}

// --- Airbrush and Eraser -----------------------------------------------------------------------------

std::optional<Next> SprayStep(Editor& editor) {
  SetPointer(editor, SprayPointer());
  if (editor.Buttons() == 1) {
    editor.HidePointer();
    for (const Offset& dot : kSprayPattern) {
      editor.screen().PlotPixel(editor.Px() + dot.dx, editor.Py() + dot.dy, editor.CurrentColour);
    }
    editor.ShowPointer();
  }
  return std::nullopt;
}

// A 5 x 5 square of colour 0 whatever the current colour, its top-left corner under the hot spot.
std::optional<Next> EraseStep(Editor& editor) {
  SetPointer(editor, SquarePointer());
  if (editor.Buttons() == 1) {
    const double px = editor.Px();
    const int py = editor.Py();
    editor.HidePointer();
    editor.screen().FillBox(RoundHalfEven(px), py, RoundHalfEven(px + 4), py + 4, 0);
    editor.ShowPointer();
  }
  return std::nullopt;
}

void CrosshairOffCanvas(Editor& editor) {
  SetPointer(editor, CrosshairPointer());
}

// --- SizePicker ---------------------------------------------------------------------------------------

constexpr int kPickerCentreX = 62;
constexpr int kPickerCentreY = 12;
constexpr int kPickerRange = 8;
constexpr int kWhite = 15;

struct PickerReading {
  double dx = 0;
  int dy = 0;
  bool in_range = false;
  // The larger distance as a size, the vertical one on a tie.
  int Size() const { return dx > dy ? RoundHalfEven(dx) : dy; }
};

PickerReading ReadPicker(Editor& editor) {
  editor.ReadMouse();
  PickerReading reading;
  reading.dx = std::abs(editor.Px() - kPickerCentreX);
  reading.dy = std::abs(editor.Py() - kPickerCentreY);
  reading.in_range = reading.dx <= kPickerRange && reading.dy <= kPickerRange;
  return reading;
}

void ClearPreview(Screen& screen) {
  screen.FillBox(51, 1, 74, 23, 0);
}

void PreviewRoundBrush(Editor& editor, const PickerReading& reading) {
  editor.HidePointer();
  Screen& screen = editor.screen();
  ClearPreview(screen);
  screen.PlotPixel(kPickerCentreX, kPickerCentreY, kWhite);
  if (reading.dx > reading.dy) {
    screen.DrawEllipse(kPickerCentreX, kPickerCentreY, reading.dx, kWhite);
  } else {
    screen.DrawEllipse(kPickerCentreX, kPickerCentreY, reading.dy, kWhite);
  }
  editor.BrushSize = reading.Size();
  editor.ShowPointer();
}

void PreviewCheckerboard(Editor& editor, const PickerReading& reading) {
  editor.PatternSize = reading.Size();
  const int s = editor.PatternSize;
  editor.HidePointer();
  Screen& screen = editor.screen();
  ClearPreview(screen);
  for (int y = kPickerCentreY - s; y <= kPickerCentreY + s; ++y) {
    for (int x = kPickerCentreX - s; x <= kPickerCentreX + s; ++x) {
      if (x % 2 == y % 2) screen.PlotPixel(x, y, kWhite);
    }
  }
  editor.ShowPointer();
}

// Until a left press, then until the buttons are up.
void PickSize(Editor& editor) {
  while (true) {
    const PickerReading reading = ReadPicker(editor);
    const int buttons = editor.Buttons();
    if (reading.in_range && editor.BrushMode == 0) PreviewRoundBrush(editor, reading);
    if (buttons == 2) {
      editor.WaitForButtonsUp();
      editor.BrushMode = editor.BrushMode == 1 ? 0 : 1;
    }
    if (reading.in_range && editor.BrushMode == 1) PreviewCheckerboard(editor, reading);
    if (buttons == 1) break;
  }
  editor.WaitForButtonsUp();
}

void PutBackCanvas(Editor& editor) {
  editor.HidePointer();
  editor.screen().PasteBlock(kCanvasX1, kCanvasY1, editor.BlockBuffer, PutAction::Pset);
  editor.ShowPointer();
}

}  // namespace

Next RunDraw(Editor& editor) {
  UndoSnapshot(editor);
  return ToolLoop(editor, "Draw", [&] { return DrawStep(editor); },
                  {.esc_test = EscTest::ActingPassBeforeStep});
}

Next RunAirbrush(Editor& editor) {
  UndoSnapshot(editor);
  return ToolLoop(editor, "Airbrush", [&] { return SprayStep(editor); },
                  {.off_canvas = [&] { CrosshairOffCanvas(editor); }});
}

Next RunEraser(Editor& editor) {
  UndoSnapshot(editor);
  return ToolLoop(
      editor, "Eraser", [&] { return EraseStep(editor); },
      {.esc_test = EscTest::ActingPassAfterStep, .off_canvas = [&] { CrosshairOffCanvas(editor); }});
}

// Drawn with no clip, over the top-left corner of the canvas; the left press ends it and the canvas
// comes back from the BlockBuffer, which holds the canvas as the snapshot left it.
Next RunSizePicker(Editor& editor) {
  UndoSnapshot(editor);
  Screen& screen = editor.screen();
  screen.DrawBox(50, 0, 75, 24, kWhite);
  screen.PlotPixel(kPickerCentreX, kPickerCentreY, kWhite);
  editor.ShowPointer();
  try {
    const PictureAside picture_under_the_picker(editor, [&] { return PictureUnderViewCopy(editor); });
    PickSize(editor);
  } catch (const ExitRequested&) {
    // Ended from outside: the picture the program keeps is the one under the picker.
    PutBackCanvas(editor);
    throw;
  }
  PutBackCanvas(editor);
  return Next::DrawTool;
}

}  // namespace tintor
