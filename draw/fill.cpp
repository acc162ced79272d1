/*
 * Runs the Fill tool in three stages, each a loop that polls the mouse: pick the paint colour,
 * pick the border colour, then fill areas until the panel is clicked. The paint colour lives in
 * the editor's CurrentColour, while the border colour belongs to this visit and is handed from
 * stage to stage. The choosing stages run with the clip off, the fills with the clip set to the
 * canvas, and code that draws outside the canvas lifts it for a moment. A single undo snapshot is
 * taken on entry, ahead of the fills.
 */
#include "draw/fill.h"

#include "colour/colour_selector.h"
#include "editor/prompts.h"
#include "editor/view_toggle.h"
#include "tools/tool_loop.h"
#include "tools/undo_snapshot.h"

namespace tintor {

namespace {

using namespace layout;

// Right of the page arrows and below the canvas: the selector strip and the swatch.
bool InPickArea(double px, int py) {
  return px > 60 && py > 144;
}

// Fill's own canvas test: the canvas's top row does not count.
bool OverFillCanvas(double px, int py) {
  return px > 50 && px < 319 && py > 1 && py < 135;
}

bool LeftOrRight(int buttons) {
  return buttons == 1 || buttons == 2;
}

int PixelUnderPointer(Editor& editor) {
  return editor.screen().ReadPixel(editor.Px(), editor.Py());
}

// The swatch shows the paint colour inside a frame of the border colour; the frame lies outside the canvas,
// so it is drawn with the clip off.
void FrameSwatch(Editor& editor, int border_colour) {
  // Callers come here both with the clip off, while the border colour is chosen, and with it on,
  // during the fills, so the old clip is put back as it was.
  const ClipRect clip = editor.screen().Clip();
  editor.ClearClip();
  editor.HidePointer();
  editor.screen().DrawBox(kSwatchX1, kSwatchY1, kSwatchX2, kSwatchY2, border_colour);
  editor.ShowPointer();
  editor.screen().SetClip(clip.x1, clip.y1, clip.x2, clip.y2);
}

// Picked moves on to the next stage; Left ends the tool.
enum class StepEnd { Picked, Left };

StepEnd ChoosePaintColour(Editor& editor) {
  PrintLine(editor, "Fill: Choose Fill Color");
  while (true) {
    editor.ReadMouse();
    const double px = editor.Px();
    const int py = editor.Py();
    const int buttons = editor.Buttons();
    if (OnArrowBox(px, py) && buttons == 1) {
      editor.WaitForButtonsUp();
      PageStep(editor);
    }
    // Only the left button leaves at this stage; the later ones accept the right button too.
    if (px < 39 && buttons == 1) return StepEnd::Left;
    if (InPickArea(px, py) && buttons == 1) {
      editor.HidePointer();
      editor.CurrentColour = PixelUnderPointer(editor);
      DrawColourSwatch(editor);
      editor.ShowPointer();
      // Without this wait the same press would still be down when ChooseBorderColour starts, and
      // it would be taken as the border colour too.
      editor.WaitForButtonsUp();
      return StepEnd::Picked;
    }
  }
}

// Sets border_colour only when it returns Picked; on Left the caller's value stands.
StepEnd ChooseBorderColour(Editor& editor, int& border_colour) {
  PrintLine(editor, "Fill: Choose Border Color");
  while (true) {
    editor.ReadMouse();
    const double px = editor.Px();
    const int py = editor.Py();
    const int buttons = editor.Buttons();
    if (OnArrowBox(px, py) && buttons == 1) {
      PageStep(editor);
      editor.WaitForButtonsUp();
    }
    if (px < 39 && LeftOrRight(buttons)) return StepEnd::Left;
    if (InPickArea(px, py) && buttons == 1) {
      border_colour = PixelUnderPointer(editor);
      FrameSwatch(editor, border_colour);
      editor.WaitForButtonsUp();
      return StepEnd::Picked;
    }
  }
}

// py itself is shown here, where the other tools show py - 1.
void FillStatusLine(Editor& editor) {
  ScreenServices& services = editor.services;
  // Counted from the canvas's left edge: screen column 51 is shown as 0.
  services.PrintItem(Single(editor.Px() - 51), LineEnd::Continue);
  services.PrintItem(Integer{editor.Py()}, LineEnd::Continue);
  services.PrintItem("Fill: Choose Area to Fill", LineEnd::End);
}

// The windowed view's panel clicks during the fills; true when the tool is left.
bool PanelClicks(Editor& editor, int border_colour) {
  const double px = editor.Px();
  const int py = editor.Py();
  const int buttons = editor.Buttons();
  if (px < 39 && LeftOrRight(buttons)) {
    // Clears the prompt and undoes the clip that FillAreas set, so the main loop gets neither.
    editor.services.ClearPromptArea();
    editor.ClearClip();
    return true;
  }
  if (OnSelectorStrip(px, py) && buttons != 0) {
    ColourPick(editor, PickCaller::Tool);
    // Drawn again after the pick, in the same border colour, which stays fixed until the tool is
    // left.
    FrameSwatch(editor, border_colour);
  }
  if (OnArrowBox(px, py) && buttons == 1) {
    // The page step works below the canvas, so the clip is off for it and on again before the next
    // fill.
    editor.ClearClip();
    editor.WaitForButtonsUp();
    PageStep(editor);
    editor.ClipToCanvas();
  }
  return false;
}

void FillAreas(Editor& editor, int border_colour) {
  editor.ClipToCanvas();
  while (true) {
    editor.ReadMouse();
    const bool windowed = editor.ViewFlag == View::Windowed;
    const bool over_canvas = OverFillCanvas(editor.Px(), editor.Py());
    if (windowed && over_canvas) FillStatusLine(editor);
    // Off the canvas a press fills nothing in the windowed view. In the other view this test does
    // not apply, and a left press fills wherever the pointer is.
    if (windowed && !over_canvas) {
      editor.services.ClearPromptArea();
    } else if (editor.Buttons() == 1) {
      editor.HidePointer();
      editor.screen().FloodFill(editor.Px(), editor.Py(), editor.CurrentColour, border_colour);
      editor.ShowPointer();
    }
    // The tool can be left only from the windowed view, as the panel is not tested in the other
    // one.
    if (windowed && PanelClicks(editor, border_colour)) return;
    EscOrMiddleToggle(editor);
  }
}

}  // namespace

Next RunFill(Editor& editor) {
  UndoSnapshot(editor);
  editor.ClearClip();
  editor.ShowPointer();
  int border_colour = 0;
  // Leaving the first stage skips the second, and border_colour is used only after both have
  // picked.
  if (ChoosePaintColour(editor) == StepEnd::Picked &&
      ChooseBorderColour(editor, border_colour) == StepEnd::Picked) {
    FillAreas(editor, border_colour);
    return Next::MainLoop;
  }
  // Reached when a choosing stage was left, with its prompt still showing; after the fills
  // PanelClicks has already cleared it.
  editor.services.ClearPromptArea();
  return Next::MainLoop;
}

}  // namespace tintor
