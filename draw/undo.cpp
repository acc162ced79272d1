#include "draw/undo.h"

#include "editor/prompts.h"
#include "editor/scratch_files.h"
#include "editor/view_toggle.h"
#include "tools/undo_snapshot.h"

namespace tintor {

namespace {

using namespace layout;

constexpr int kLastColumn = kScreenWidth - 1;
constexpr int kLastRow = kScreenHeight - 1;

// The confirm box below the tool cells, strict bounds.
bool InConfirmBox(double px, int py) {
  return px > 0 && px < 19 && py > 154 && py < 162;
}

// The answer to "Undo?" or "Erase Screen?": first the pointer must have come down to the lower part of the
// panel (left of `panel_right_px`, below row 118); only then does a left press count, wherever it is made.
bool Confirmed(Editor& editor, double panel_right_px) {
  while (true) {
    editor.ReadMouse();
    if (editor.Px() < panel_right_px && editor.Py() > 118) break;
  }
  while (editor.ReadMouse().buttons != 1) {
  }
  return InConfirmBox(editor.Px(), editor.Py());
}

void RestoreSnapshot(Editor& editor) {
  editor.ClearClip();
  editor.HidePointer();
  // The whole picture first, so that FULL.BSV can be brought up to date with it.
  LoadAndPaste(editor, kOopsFullFile, 0, 0);
  LoadAndPaste(editor, kOopsFile, kCanvasX1, kCanvasY1);
  SaveScratch(editor, kFullFile, 0, 0, kLastColumn, kLastRow);
  RestoreWindowedView(editor);
  editor.ShowPointer();
}

void ClearWholePicture(Editor& editor) {
  ViewToggle(editor);
  editor.HidePointer();
  editor.services.ClearScreen();
  editor.ShowPointer();
  ViewToggle(editor);
}

}  // namespace

Next RunUndo(Editor& editor) {
  PrintLine(editor, "Undo?");
  editor.ShowPointer();
  if (Confirmed(editor, 38)) RestoreSnapshot(editor);
  editor.services.ClearPromptArea();
  return Next::MainLoop;
}

Next RunEraseScreen(Editor& editor) {
  UndoSnapshot(editor);
  editor.ShowPointer();
  PrintLine(editor, "Erase Screen?");
  if (Confirmed(editor, 39)) ClearWholePicture(editor);
  editor.services.ClearPromptArea();
  editor.ClearClip();
  return Next::MainLoop;
}

}  // namespace tintor
