#include "shell/main_loop.h"

#include <array>

#include "colour/colour_selector.h"
#include "draw/fill.h"
#include "draw/freehand.h"
#include "draw/shapes.h"
#include "draw/undo.h"
#include "files/load_command.h"
#include "files/save_command.h"

namespace tintor {

namespace {

constexpr int kHighlightColour = 7;
constexpr int kBorderColour = 15;
constexpr int kColumnOneFillX = 1;
constexpr int kColumnTwoFillX = 20;

struct CellRow {
  int top = 0;  // strict bounds: top < y < bottom
  int bottom = 0;
  int highlight_y = 0;
  int clear_y = 0;
};

// The last three rows are 17 pixels high.
constexpr std::array<CellRow, 8> kRows{{{0, 19, 1, 1},
                                        {19, 38, 20, 20},
                                        {38, 57, 39, 39},
                                        {57, 76, 58, 58},
                                        {76, 95, 77, 77},
                                        {95, 113, 96, 96},
                                        {113, 131, 114, 115},
                                        {131, 149, 132, 134}}};

constexpr std::array<Tool, 8> kColumnOne{Tool::Exit, Tool::Oval, Tool::Box,      Tool::EraseScreen,
                                         Tool::Load, Tool::Undo, Tool::Airbrush, Tool::Mirror};
constexpr std::array<Tool, 8> kColumnTwo{Tool::Draw, Tool::Circle, Tool::Line,        Tool::Fill,
                                         Tool::Save, Tool::Eraser, Tool::CutAndPaste, Tool::Zoom};

struct CellPlace {
  int fill_x = 0;
  std::size_t row = 0;
};

CellPlace PlaceOf(Tool tool) {
  for (std::size_t row = 0; row < kRows.size(); ++row) {
    if (kColumnOne[row] == tool) return {kColumnOneFillX, row};
    if (kColumnTwo[row] == tool) return {kColumnTwoFillX, row};
  }
  return {};
}

void ClearToolCells(Screen& screen) {
  for (int fill_x : {kColumnOneFillX, kColumnTwoFillX}) {
    for (const CellRow& row : kRows) screen.FloodFill(fill_x, row.clear_y, 0, kBorderColour);
  }
}

void Highlight(Screen& screen, Tool tool) {
  const CellPlace place = PlaceOf(tool);
  screen.FloodFill(place.fill_x, kRows[place.row].highlight_y, kHighlightColour, kBorderColour);
}

void WaitForRightUp(Editor& editor) {
  while (editor.ReadMouse().buttons == 2) {
  }
}

// The right button's questions: Mirror asks at once, Save and Cut & Paste once the right button is up.
void AskRightButtonQuestions(Editor& editor, Tool tool) {
  ScreenServices& services = editor.services;
  if (tool == Tool::Mirror) {
    editor.MirrorMode = services.AskLine("(V)ertical or (H)orizontal? ");
    services.ClearPromptArea();
  } else if (tool == Tool::Save) {
    WaitForRightUp(editor);
    editor.SaveFormat = services.AskLine("(B)SV, (M)RG, (P)AL? ");
    if (UpperCase(editor.SaveFormat) == "M") editor.RemoveBlack = services.AskLine("MRG Remove Black? ");
    services.ClearPromptArea();
  } else if (tool == Tool::CutAndPaste) {
    WaitForRightUp(editor);
    editor.PasteMode = services.AskLine("(P)SET, (X)OR, (A)ND, P(R)ESET, (O)R? ");
    services.ClearPromptArea();
  }
}

// Cells whose tools are not in this version (Mirror, Cut & Paste, Zoom) light up while pressed and then
// give the main loop back; nothing pretends to work.
Next RunTool(Editor& editor, Tool tool, int buttons) {
  switch (tool) {
    case Tool::Oval:
      return RunOval(editor);
    case Tool::Box:
      return RunBox(editor);
    case Tool::EraseScreen:
      return RunEraseScreen(editor);
    case Tool::Load:
      return RunLoad(editor);
    case Tool::Undo:
      return RunUndo(editor);
    case Tool::Airbrush:
      return RunAirbrush(editor);
    case Tool::Draw:
      return buttons == 2 ? RunSizePicker(editor) : RunDraw(editor);
    case Tool::Circle:
      return RunCircle(editor);
    case Tool::Line:
      return RunLine(editor);
    case Tool::Fill:
      return RunFill(editor);
    case Tool::Save:
      return RunSave(editor);
    case Tool::Eraser:
      return RunEraser(editor);
    case Tool::Exit:
    case Tool::Mirror:
    case Tool::CutAndPaste:
    case Tool::Zoom:
      break;
  }
  return Next::MainLoop;
}

// The cells whose tools are not in this version. Every tool shows the pointer the main loop's click hid;
// these cells show it again themselves. A tool that lands here leaves this list.
bool HasNoToolYet(Tool tool) {
  return tool == Tool::Mirror || tool == Tool::CutAndPaste || tool == Tool::Zoom;
}

Next StartTool(Editor& editor, Tool tool, int buttons) {
  if (tool == Tool::Exit) return Next::Exit;
  if (buttons == 2) AskRightButtonQuestions(editor, tool);
  // The press that picked the tool is not the tool's own: held on the panel, it would end the tool at its
  // first pass, and whether the tool then ran would depend on which poll saw the button come up.
  editor.WaitForButtonsUp();
  if (HasNoToolYet(tool)) {
    editor.ShowPointer();
    return Next::MainLoop;
  }
  return RunTool(editor, tool, buttons);
}

std::optional<Tool> RowOf(const std::array<Tool, 8>& column, int py) {
  for (std::size_t row = 0; row < kRows.size(); ++row) {
    if (py > kRows[row].top && py < kRows[row].bottom) return column[row];
  }
  return std::nullopt;
}

}  // namespace

std::optional<Tool> CellAt(double px, int py) {
  if (px > 0 && px < 19) return RowOf(kColumnOne, py);
  if (px > 19 && px < 38) return RowOf(kColumnTwo, py);
  return std::nullopt;
}

Next MainLoopEntry(Editor& editor) {
  editor.HidePointer();
  ClearToolCells(editor.screen());
  editor.ShowPointer();
  while (true) {
    editor.ReadMouse();
    if (editor.on_main_loop_poll) editor.on_main_loop_poll();
    const int buttons = editor.Buttons();
    if (buttons != 1 && buttons != 2) continue;
    editor.HidePointer();
    const double px = editor.Px();
    const int py = editor.Py();
    if (std::optional<Tool> tool = CellAt(px, py)) {
      if (*tool != Tool::Exit) Highlight(editor.screen(), *tool);
      return StartTool(editor, *tool, buttons);
    }
    if (OnSelectorStrip(px, py)) ColourPick(editor, PickCaller::MainLoop);
    if (OnArrowBox(px, py)) {
      editor.WaitForButtonsUp();
      PageStep(editor);
    }
    editor.ShowPointer();
  }
}

}  // namespace tintor
