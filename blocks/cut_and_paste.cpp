#include "blocks/cut_and_paste.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/view_toggle.h"
#include "format/image_block.h"
#include "tools/pointer_stand_in.h"
#include "tools/rectangle_drag.h"
#include "tools/tool_loop.h"
#include "tools/undo_snapshot.h"

namespace tintor {

namespace {

using namespace layout;

constexpr const char* kWord = "Cut & Paste";

bool Windowed(const Editor& editor) {
  return editor.ViewFlag == View::Windowed;
}

// The middle button is the only view switch of this tool: Esc is not read.
void MiddleToggle(Editor& editor) {
  ViewToggle(editor);
  if (Windowed(editor)) editor.ClipToCanvas();
}

enum class Phase1End { Anchored, LeftTool };

// Waits for the first corner: a left press on the canvas (anywhere in the full view), or a press on the
// panel side, which ends the tool.
Phase1End WaitForAnchor(Editor& editor) {
  while (true) {
    editor.ShowPointer();
    editor.ReadMouse();
    const bool on_canvas = Windowed(editor) && OverCanvas(editor.Px(), editor.Py());
    if (on_canvas) StatusLine(editor, kWord);
    if (ActsHere(editor)) {
      if (editor.Buttons() == 1) return Phase1End::Anchored;
      if (editor.TakeMiddlePress()) MiddleToggle(editor);
    } else {
      editor.services.ClearPromptArea();
    }
    const int buttons = editor.Buttons();
    if (Windowed(editor) && (buttons == 1 || buttons == 2) && editor.Px() < 39) {
      editor.services.ClearPromptArea();
      editor.ClearClip();
      return Phase1End::LeftTool;
    }
  }
}

// Where the block may show and be stamped with its top-left pixel at the pointer: its bottom-right pixel
// one short of the canvas's last column and row (windowed view), or of the screen's (full view).
bool ValidStampPosition(const Editor& editor, const DraggedRectangle& cut) {
  const double px = editor.Px();
  const int py = editor.Py();
  if (Windowed(editor)) return px > 50 && px < 319 - cut.Width() && py > 0 && py < 135 - cut.Height();
  return px < kScreenWidth - cut.Width() && py < kScreenHeight - cut.Height();
}

std::optional<PutAction> StampAction(const std::string& paste_mode) {
  const std::string mode = UpperCase(paste_mode);
  if (mode == "P") return PutAction::Pset;
  if (mode == "X") return PutAction::Xor;
  if (mode == "A") return PutAction::And;
  if (mode == "R") return PutAction::Preset;
  if (mode == "O") return PutAction::Or;
  return std::nullopt;
}

// The block flashes where it would land: pasted with XOR and at once again, the picture unchanged.
void Flash(Editor& editor, const std::vector<std::uint8_t>& cut_block) {
  editor.screen().PasteBlock(editor.Px(), editor.Py(), cut_block, PutAction::Xor);
  editor.screen().PasteBlock(editor.Px(), editor.Py(), cut_block, PutAction::Xor);
}

// The stamp lands where the button comes up, and only where the block fits there too: a block let go over
// the panels or past the canvas would draw outside the picture's window, or fail its paste.
void StampAtRelease(Editor& editor, const DraggedRectangle& cut, const std::vector<std::uint8_t>& cut_block) {
  editor.WaitForLeftUp();
  const std::optional<PutAction> action = StampAction(editor.PasteMode);
  if (!action || !ValidStampPosition(editor, cut)) return;
  CaptureViewCopy(editor);
  editor.screen().PasteBlock(editor.Px(), editor.Py(), cut_block, *action);
}

// The view copy was taken just before the last stamp (or by the last view switch): pasting it back takes
// away that stamp only.
void RemoveLastStamp(Editor& editor) {
  editor.HidePointer();
  PasteViewCopy(editor);
  editor.ShowPointer();
}

Next Stamp(Editor& editor, const DraggedRectangle& cut, const std::vector<std::uint8_t>& cut_block) {
  PointerStandIn stand_in;  // phase 3 begins with the pointer hidden
  while (true) {
    editor.ReadMouse();
    if (ValidStampPosition(editor, cut)) {
      stand_in.StandIn(editor);
      Flash(editor, cut_block);
      if (editor.Buttons() == 1) StampAtRelease(editor, cut, cut_block);
    } else {
      stand_in.GiveBack(editor);
    }
    const double px = editor.Px();
    const int py = editor.Py();
    const int buttons = editor.Buttons();
    if (buttons == 2 && (!Windowed(editor) || (px > 19 && py < 149))) RemoveLastStamp(editor);
    if (Windowed(editor) && buttons != 0 && (px < 39 || py > 149)) {
      stand_in.GiveBack(editor);
      editor.ClearClip();
      return Next::MainLoop;
    }
    if (editor.TakeMiddlePress()) MiddleToggle(editor);
  }
}

}  // namespace

void AskPasteMode(Editor& editor) {
  editor.PasteMode = editor.services.AskLine("(P)SET, (X)OR, (A)ND, P(R)ESET, (O)R? ");
  editor.services.ClearPromptArea();
}

Next RunCutAndPaste(Editor& editor) {
  UndoSnapshot(editor);
  editor.ClipToCanvas();
  while (true) {
    if (WaitForAnchor(editor) == Phase1End::LeftTool) return Next::MainLoop;
    const std::optional<DraggedRectangle> cut =
        DragRectangle(editor, {.word = kWord, .corners = CornerLimit::OnScreen});
    // A release before the far corner followed chose no block: the tool waits for a first corner again.
    if (!cut) continue;
    std::vector<std::uint8_t> cut_block(ImageBlockBytes(cut->Width(), cut->Height()));
    editor.HidePointer();
    editor.screen().CaptureBlock(cut->x1, cut->y1, cut->x2, cut->y2, cut_block);
    return Stamp(editor, *cut, cut_block);
  }
}

}  // namespace tintor
