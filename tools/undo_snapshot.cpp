/*
 * Saves the canvas from the windowed view, then switches views to save the whole picture, so the
 * caller must start windowed.
 */
#include "tools/undo_snapshot.h"

#include "colour/colour_selector.h"
#include "editor/scratch_files.h"
#include "editor/view_toggle.h"

namespace tintor {

using namespace layout;

void UndoSnapshot(Editor& editor) {
  editor.HidePointer();
  SaveScratch(editor, kOopsFile, kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2);
  ViewToggle(editor);
  SaveScratch(editor, kOopsFullFile, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
  editor.ShowPointer();
  ViewToggle(editor);
}

void RestoreWindowedView(Editor& editor) {
  LoadAndPaste(editor, kNotFullFile, 0, 0);
  // Pasted second, because the panels' block covers the canvas area too.
  LoadAndPaste(editor, kOopsFile, kCanvasX1, kCanvasY1);
  DrawColourSwatch(editor);
  DrawColourSelector(editor);
}

}  // namespace tintor
