#include "files/save_command.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "colour/palette_files.h"
#include "editor/view_toggle.h"
#include "files/mrg_writer.h"
#include "platform/rounding.h"
#include "tools/tool_loop.h"

namespace tintor {

namespace {

using namespace layout;

constexpr int kOutlineColour = 15;

bool IsMrg(const Editor& editor) {
  return UpperCase(editor.SaveFormat) == "M";
}

void SetSaveKind(Editor& editor) {
  const std::string format = UpperCase(editor.SaveFormat);
  if (format == "B") editor.SaveKind = "BSV";
  if (format == "M") editor.SaveKind = "MRG";
}

// The corners of one use of the command. The far corner keeps its value from the last drag that set it.
struct Corners {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

// In the windowed view the pointer counts as over the canvas from x 50.5, which rounds to 50, the column of
// the canvas frame; in the full view the last driver position maps to x 319.5, which rounds to 320, one
// column past the picture. A rectangle holds picture pixels only, as the user sees them: a saved block
// that starts with a column of frame colour, or a full-screen block 321 pixels wide (which a QuickBASIC
// PUT at x = 0 refuses), is not what was dragged. So corners are kept inside the picture the view shows:
// from column 51 in the windowed view (which also keeps every pixel readable under the canvas clip), up to
// column 319 in the full view.
int ClampColumn(const Editor& editor, int x) {
  if (editor.ViewFlag == View::Windowed) return std::max(x, kCanvasX1);
  return std::min(x, kScreenWidth - 1);
}

bool InsideCanvasBounds(int x, int y) {
  return x < kCanvasX2 + 1 && y < kCanvasY2 + 1;
}

// The outline is drawn and wiped at once by the view's copy: it only flickers on the display.
void FlashOutline(Editor& editor, const Corners& corners) {
  editor.HidePointer();
  editor.screen().DrawBox(corners.x1, corners.y1, corners.x2, corners.y2, kOutlineColour);
  PasteViewCopy(editor);
  editor.ShowPointer();
}

// The drag that starts with the left button down: anchors a corner, flickers the outline to the pointer
// while the pointer is right of and below the anchor, and ends when the button is up. Returns the
// rectangle, or nothing when the drag never set a far corner (a press and release with no move right of
// and below the anchor): a rectangle left over from an earlier drag is not what the user pointed at now.
std::optional<SaveRectangle> ChooseRectangle(Editor& editor, Corners& corners, const std::string& word) {
  corners.x1 = ClampColumn(editor, RoundHalfEven(editor.Px()));
  corners.y1 = editor.Py();
  editor.HidePointer();
  CaptureViewCopy(editor);
  editor.ShowPointer();
  bool far_corner_set = false;
  while (true) {
    editor.ReadMouse();
    const bool full = editor.ViewFlag == View::Full;
    if (editor.Px() > corners.x1 && editor.Py() > corners.y1) {
      corners.x2 = ClampColumn(editor, RoundHalfEven(editor.Px()));
      corners.y2 = editor.Py();
      far_corner_set = true;
      const bool inside = InsideCanvasBounds(corners.x2, corners.y2);
      if (!full && inside) StatusLine(editor, word);
      if (full || inside) FlashOutline(editor, corners);
    }
    const bool usable = full || InsideCanvasBounds(corners.x2, corners.y2);
    if (editor.Buttons() != 1 && (!far_corner_set || usable)) break;
  }
  if (!far_corner_set) return std::nullopt;
  return SaveRectangle{corners.x1, corners.y1, corners.x2, corners.y2};
}

// Captures the rectangle into a save block of its own, asks for the name and writes exactly the block.
Next SaveBsv(Editor& editor, const SaveRectangle& rectangle) {
  const int width = rectangle.x2 - rectangle.x1 + 1;
  const int height = rectangle.y2 - rectangle.y1 + 1;
  const std::size_t length = ImageBlockBytes(width, height);
  std::vector<std::uint8_t> save_block(length);
  editor.HidePointer();
  editor.screen().CaptureBlock(rectangle.x1, rectangle.y1, rectangle.x2, rectangle.y2, save_block);
  editor.ShowPointer();
  if (editor.ViewFlag == View::Full) ViewToggle(editor);
  editor.FileName = editor.services.AskLine("Save:BSV:Name? ");
  if (editor.FileName.empty()) {
    editor.services.ClearPromptArea();
    return Next::DrawTool;
  }
  editor.files().SaveImageFile(WithDefaultExtension(editor.FileName, ".BSV"), save_block, length);
  editor.ClearClip();
  editor.services.ClearPromptArea();
  return Next::DrawTool;
}

// One acting pass: a left press chooses a rectangle and saves it. Returns where to go when the command
// ends here.
std::optional<Next> Act(Editor& editor, Corners& corners, const std::string& word) {
  if (editor.Buttons() != 1) return std::nullopt;
  std::optional<SaveRectangle> rectangle = ChooseRectangle(editor, corners, word);
  if (!rectangle) return std::nullopt;
  if (!IsMrg(editor)) return SaveBsv(editor, *rectangle);
  if (std::optional<Next> next = RunMrgWriter(editor, *rectangle)) return next;
  // The writer may have come back to the windowed view for its question, which leaves no clip.
  if (editor.ViewFlag == View::Windowed) editor.ClipToCanvas();
  return std::nullopt;
}

// Unlike most tools, Save reads the key only in passes that act, so Esc does nothing while the pointer is
// off the canvas in the windowed view.
Next SaveLoop(Editor& editor) {
  const std::string word = "Save" + editor.SaveKind;
  Corners corners;
  return ToolLoop(
      editor, word, [&] { return Act(editor, corners, word); }, EscTest::ActingPassAfterStep);
}

}  // namespace

Next RunSave(Editor& editor) {
  editor.ShowPointer();
  editor.WaitForLeftUp();
  SetSaveKind(editor);
  if (UpperCase(editor.SaveFormat) == "P") return SavePalette(editor);
  return SaveLoop(editor);
}

}  // namespace tintor
