/*
 * Drives an interactive tool pass by pass until its action names a next step or a panel press ends
 * it. Each pass starts from a fresh mouse reading, but the view flag is looked up again at each
 * test, so a toggle early in a pass decides what PanelCheck does at its end. The canvas clip is
 * set on entry and dropped when a panel press leaves.
 */
#include "tools/tool_loop.h"

#include <array>

#include "colour/colour_selector.h"
#include "data/panel_cells.h"
#include "editor/view_toggle.h"

namespace tintor {

void StatusLine(Editor& editor, std::string_view word) {
  // The canvas origin prints as zero: a pointer at (51, 1) gives 0 and 0.
  const std::array<Item, 3> items{Single(editor.Px() - 51), Integer{editor.Py() - 1}, word};
  editor.services.PrintItems(items, LineEnd::End);
}

PanelResult PanelCheck(Editor& editor) {
  if (editor.ViewFlag != View::Windowed) return PanelResult::Stay;
  const double px = editor.Px();
  const int py = editor.Py();
  const int buttons = editor.Buttons();
  if (OverToolPanel(px) && (buttons == 1 || buttons == 2)) {
    editor.ClearClip();
    return PanelResult::Leave;
  }
  if (OnSelectorStrip(px, py) && buttons != 0) ColourPick(editor, PickCaller::Tool);
  if (OnArrowBox(px, py) && buttons == 1) {
    editor.ClearClip();
    // Without this wait a held button would turn a page on every pass.
    editor.WaitForButtonsUp();
    PageStep(editor);
    editor.ClipToCanvas();
  }
  return PanelResult::Stay;
}
void EscOrMiddleToggle(Editor& editor) {
  // Both inputs are read before either is tested, so Esc and a middle press together switch the
  // view once.
  const bool esc = editor.services.ReadKey() == "\x1b";
  const bool middle = editor.TakeMiddlePress();
  if (!esc && !middle) return;
  ViewToggle(editor);
  if (editor.ViewFlag == View::Windowed) editor.ClipToCanvas();
}

bool ActsHere(const Editor& editor, CanvasTest over_canvas) {
  return editor.ViewFlag == View::Full || over_canvas(editor.Px(), editor.Py());
}

Next ToolLoop(Editor& editor, std::string_view word, const PassAction& action, const LoopRules& rules) {
  editor.ShowPointer();
  editor.ClipToCanvas();
  while (true) {
    editor.ReadMouse();
    const bool over_canvas = rules.over_canvas(editor.Px(), editor.Py());
    if (editor.ViewFlag == View::Windowed && over_canvas) StatusLine(editor, word);
    if (ActsHere(editor, rules.over_canvas)) {
      if (rules.esc_test == EscTest::ActingPassBeforeStep) EscOrMiddleToggle(editor);
      // Returning here skips this pass's PanelCheck, so the clip stays as the action left it.
      if (std::optional<Next> next = action()) return *next;
      if (rules.esc_test == EscTest::ActingPassAfterStep) EscOrMiddleToggle(editor);
    } else {
      if (rules.off_canvas_prompt == OffCanvasPrompt::Clear) editor.services.ClearPromptArea();
      if (rules.off_canvas) rules.off_canvas();
    }
    if (rules.esc_test == EscTest::EveryPass) EscOrMiddleToggle(editor);
    if (PanelCheck(editor) == PanelResult::Leave) return Next::MainLoop;
  }
}

}  // namespace tintor
