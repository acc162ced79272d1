/*
 * Switches the screen between the two views by passing their pictures through scratch files, and
 * keeps the background copy for previews. Both jobs share the one BlockBuffer, so a SaveScratch or
 * LoadAndPaste between CaptureViewCopy and PasteViewCopy replaces the copy. ViewToggle picks the
 * direction from ViewFlag.
 */
#include "editor/view_toggle.h"

namespace tintor {

void SaveScratch(Editor& editor, const char* name, int x1, int y1, int x2, int y2) {
  editor.screen().CaptureBlock(x1, y1, x2, y2, editor.BlockBuffer);
  editor.files().SaveImageFile(name, editor.BlockBuffer, kBlockBufferBytes, FileKind::Scratch);
}

void LoadAndPaste(Editor& editor, const char* name, int x, int y) {
  editor.files().LoadImageFile(name, editor.BlockBuffer);
  editor.screen().PasteBlock(x, y, editor.BlockBuffer, PutAction::Pset);
}

void CaptureViewCopy(Editor& editor) {
  using namespace layout;
  if (editor.ViewFlag == View::Windowed) {
    editor.screen().CaptureBlock(kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2, editor.BlockBuffer);
  } else {
    editor.screen().CaptureBlock(0, 0, kScreenWidth - 1, kScreenHeight - 1, editor.BlockBuffer);
  }
}

void PasteViewCopy(Editor& editor) {
  using namespace layout;
  if (editor.ViewFlag == View::Windowed) {
    editor.screen().PasteBlock(kCanvasX1, kCanvasY1, editor.BlockBuffer, PutAction::Pset);
  } else {
    editor.screen().PasteBlock(0, 0, editor.BlockBuffer, PutAction::Pset);
  }
}

namespace {

using namespace layout;

void WindowedToFull(Editor& editor) {
  SaveScratch(editor, kNotFullFile, 0, 0, kScreenWidth - 1, kPanelScreenLastRow);
  // The canvas is saved apart because pasting the whole picture next covers it with the state of
  // the last switch; pasted back on top, it keeps what was drawn since.
  SaveScratch(editor, kNFullFile, kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2);
  LoadAndPaste(editor, kFullFile, 0, 0);
  LoadAndPaste(editor, kNFullFile, kCanvasX1, kCanvasY1);
  // Brings the file up to date with the merged canvas, and leaves the whole picture in the
  // BlockBuffer for PasteViewCopy.
  SaveScratch(editor, kFullFile, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
  editor.ViewFlag = View::Full;
}

void FullToWindowed(Editor& editor) {
  SaveScratch(editor, kFullFile, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
  SaveScratch(editor, kNFullFile, kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2);
  LoadAndPaste(editor, kNotFullFile, 0, 0);
  // The panel screen file still holds the canvas as it was before the full view, so the current
  // canvas must go on after it.
  LoadAndPaste(editor, kNFullFile, kCanvasX1, kCanvasY1);
  editor.ViewFlag = View::Windowed;
}

}  // namespace

void ViewToggle(Editor& editor) {
  editor.HidePointer();
  editor.ClearClip();
  if (editor.ViewFlag == View::Windowed) {
    WindowedToFull(editor);
  } else {
    FullToWindowed(editor);
  }
  editor.ShowPointer();
}

}  // namespace tintor
