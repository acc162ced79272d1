#include "files/save_command.h"

#include <optional>
#include <string>
#include <vector>

#include "colour/palette_files.h"
#include "editor/saved_work.h"
#include "editor/view_toggle.h"
#include "files/mrg_writer.h"
#include "tools/rectangle_drag.h"
#include "tools/tool_loop.h"

namespace tintor {

namespace {

bool IsMrg(const Editor& editor) {
  return UpperCase(editor.SaveFormat) == "M";
}

void SetSaveKind(Editor& editor) {
  const std::string format = UpperCase(editor.SaveFormat);
  if (format == "B") editor.SaveKind = "BSV";
  if (format == "M") editor.SaveKind = "MRG";
}

// Captures the rectangle into a save block of its own, asks for the name and writes exactly the block.
Next SaveBsv(Editor& editor, const SaveRectangle& rectangle) {
  const std::size_t length = ImageBlockBytes(rectangle.Width(), rectangle.Height());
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
  NotePictureOnDisk(editor);
  editor.ClearClip();
  editor.services.ClearPromptArea();
  return Next::DrawTool;
}

// One acting pass: a left press chooses a rectangle and saves it. Returns where to go when the command
// ends here.
std::optional<Next> Act(Editor& editor, const std::string& word) {
  if (editor.Buttons() != 1) return std::nullopt;
  // A press and release with no move right of and below the anchor chooses nothing: a rectangle left over
  // from an earlier drag is not what the user pointed at now.
  const std::optional<DraggedRectangle> rectangle =
      DragRectangle(editor, {.word = word, .corners = CornerLimit::PictureInView});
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
  return ToolLoop(editor, word, [&] { return Act(editor, word); },
                  {.esc_test = EscTest::ActingPassAfterStep});
}

}  // namespace

void AskSaveFormat(Editor& editor) {
  ScreenServices& services = editor.services;
  editor.SaveFormat = services.AskLine("(B)SV, (M)RG, (P)AL? ");
  if (UpperCase(editor.SaveFormat) == "M") editor.RemoveBlack = services.AskLine("MRG Remove Black? ");
  services.ClearPromptArea();
}

Next RunSave(Editor& editor) {
  editor.ShowPointer();
  editor.WaitForLeftUp();
  SetSaveKind(editor);
  if (UpperCase(editor.SaveFormat) == "P") return SavePalette(editor);
  return SaveLoop(editor);
}

}  // namespace tintor
