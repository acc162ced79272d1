#include "shell/main_loop.h"

#include <array>
#include <cstddef>

#include "blocks/cut_and_paste.h"
#include "blocks/mirror.h"
#include "blocks/zoom.h"
#include "colour/colour_selector.h"
#include "draw/fill.h"
#include "draw/freehand.h"
#include "draw/shapes.h"
#include "draw/undo.h"
#include "files/load_command.h"
#include "files/save_command.h"

namespace tintor {

namespace {

using ToolRun = Next (*)(Editor&);
using RightButtonQuestion = void (*)(Editor&);

// When a right press asks the tool's question: at once, or once the right button is up.
enum class Asked { AtThePress, OnceTheButtonIsUp };

// When the tool starts: once the press that picked it is over (every tool), or at the press (Exit).
enum class Starts { OnceTheButtonsAreUp, AtThePress };

// What pressing a tool's cell does, by button.
struct ToolStart {
  Tool tool = Tool::Exit;
  ToolRun run = nullptr;                   // what the left button starts, and the right unless said below
  RightButtonQuestion question = nullptr;  // asked first on a right press
  Asked asked = Asked::AtThePress;
  ToolRun right_run = nullptr;  // what the right button starts in place of `run`
  Starts starts = Starts::OnceTheButtonsAreUp;
};

Next EndTheProgram(Editor&) {
  return Next::Exit;
}

// One row a tool, in the order of Tool (the panel's cells are data/panel_cells.h).
constexpr std::array<ToolStart, kPanelCells.size()> kToolStarts{{
    {.tool = Tool::Exit, .run = EndTheProgram, .starts = Starts::AtThePress},
    {.tool = Tool::Oval, .run = RunOval},
    {.tool = Tool::Box, .run = RunBox},
    {.tool = Tool::EraseScreen, .run = RunEraseScreen},
    {.tool = Tool::Load, .run = RunLoad},
    {.tool = Tool::Undo, .run = RunUndo},
    {.tool = Tool::Airbrush, .run = RunAirbrush},
    {.tool = Tool::Mirror, .run = RunMirror, .question = AskMirrorMode},
    {.tool = Tool::Draw, .run = RunDraw, .right_run = RunSizePicker},
    {.tool = Tool::Circle, .run = RunCircle},
    {.tool = Tool::Line, .run = RunLine},
    {.tool = Tool::Fill, .run = RunFill},
    {.tool = Tool::Save, .run = RunSave, .question = AskSaveFormat, .asked = Asked::OnceTheButtonIsUp},
    {.tool = Tool::Eraser, .run = RunEraser},
    {.tool = Tool::CutAndPaste,
     .run = RunCutAndPaste,
     .question = AskPasteMode,
     .asked = Asked::OnceTheButtonIsUp},
    {.tool = Tool::Zoom, .run = RunZoom},
}};

constexpr bool RowsFollowTheTools() {
  for (std::size_t i = 0; i < kToolStarts.size(); ++i) {
    if (kToolStarts[i].tool != static_cast<Tool>(i)) return false;
  }
  return true;
}
static_assert(RowsFollowTheTools(), "kToolStarts has a row for every tool, in the order of Tool");

constexpr int kHighlightColour = 7;
constexpr int kBorderColour = 15;

void ClearToolCells(Screen& screen) {
  for (const PanelColumn& column : kPanelColumns) {
    for (const PanelRow& row : kPanelRows) screen.FloodFill(column.fill_x, row.clear_y, 0, kBorderColour);
  }
}

void HighlightCell(Screen& screen, const PanelCell& cell) {
  if (cell.highlight == CellHighlight::None) return;
  screen.FloodFill(cell.Column().fill_x, cell.Row().highlight_y, kHighlightColour, kBorderColour);
}

void WaitForRightUp(Editor& editor) {
  while (editor.ReadMouse().buttons == 2) {
  }
}

// The prompts are asked with the pointer hidden, as the main loop left it at the press.
void AskRightButtonQuestion(Editor& editor, const ToolStart& start) {
  if (start.question == nullptr) return;
  if (start.asked == Asked::OnceTheButtonIsUp) WaitForRightUp(editor);
  start.question(editor);
}

Next StartTool(Editor& editor, Tool tool, int buttons) {
  const ToolStart& start = kToolStarts[static_cast<std::size_t>(tool)];
  if (start.starts == Starts::AtThePress) return start.run(editor);
  const bool right = buttons == 2;
  if (right) AskRightButtonQuestion(editor, start);
  // The press that picked the tool is not the tool's own: held on the panel, it would end the tool at its
  // first pass, and whether the tool then ran would depend on which poll saw the button come up.
  editor.WaitForButtonsUp();
  return (right && start.right_run != nullptr ? start.right_run : start.run)(editor);
}

}  // namespace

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
      HighlightCell(editor.screen(), CellOf(*tool));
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
