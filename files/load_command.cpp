#include "files/load_command.h"

#include <optional>
#include <string>

#include "colour/palette_files.h"
#include "editor/prompts.h"
#include "editor/saved_work.h"
#include "editor/view_toggle.h"
#include "files/gif_reader.h"

namespace tintor {

namespace {

using namespace layout;

// Reads the mouse and the keyboard until a key comes; the left button alone cancels (nothing returned).
std::optional<std::string> WaitForOneKey(Editor& editor) {
  while (true) {
    if (editor.ReadMouse().buttons == 1) return std::nullopt;
    std::string key = editor.services.ReadKey();
    if (!key.empty()) return key;
  }
}

bool IsWholeScreenBlock(std::span<const std::uint8_t> buffer) {
  const std::optional<ImageBlock> block = ReadImageBlock(buffer);
  return block && block->width == kScreenWidth && block->height == kScreenHeight;
}

Next Cancel(Editor& editor) {
  editor.services.ClearPromptArea();
  editor.ClearClip();
  return Next::MainLoop;
}

// Asks a question answered by one key: yes only for "Y" or "y". Nothing when the user cancelled.
std::optional<bool> AskYes(Editor& editor, std::string_view question) {
  PrintLine(editor, question);
  const std::optional<std::string> key = WaitForOneKey(editor);
  if (!key) return std::nullopt;
  return UpperCase(*key) == "Y";
}

// The block is pasted in the full view, where the whole picture is on the screen at its own coordinates;
// switching back makes it the stored picture. Every failure here (no such file, a short file, a block that
// does not fit where it goes) comes before anything is drawn, so the picture stays as it was and the error
// handler's own switch back brings the windowed view with it.
Next LoadBsv(Editor& editor) {
  editor.ClipToCanvas();
  editor.FileName = editor.services.AskLine("Load:BSV? ");
  if (editor.FileName.empty()) return Cancel(editor);
  const std::optional<bool> append = AskYes(editor, "Load:BSV Append?");
  if (!append) return Cancel(editor);
  const std::optional<bool> in_box = AskYes(editor, "Load:BSV In Box?");
  if (!in_box) return Cancel(editor);
  ViewToggle(editor);
  editor.files().LoadImageFile(WithDefaultExtension(editor.FileName, ".BSV"), editor.BlockBuffer);
  const PutAction action = *append ? PutAction::Xor : PutAction::Pset;
  const bool whole_picture = action == PutAction::Pset && IsWholeScreenBlock(editor.BlockBuffer);
  editor.HidePointer();
  if (*in_box) {
    editor.screen().PasteBlock(kCanvasX1, kCanvasY1, editor.BlockBuffer, action);
  } else {
    editor.screen().PasteBlock(0, 0, editor.BlockBuffer, action);
  }
  editor.ShowPointer();
  ViewToggle(editor);
  // A whole picture loaded is one the user has on disk.
  if (whole_picture) NotePictureOnDisk(editor);
  // After an XOR paste the questions stay in the prompt area.
  if (action == PutAction::Pset) editor.services.ClearPromptArea();
  editor.ClearClip();
  return Next::MainLoop;
}

}  // namespace

Next RunLoad(Editor& editor) {
  editor.ShowPointer();
  editor.WaitForLeftUp();
  PrintLine(editor, "Load (B)SV, (G)IF, or (P)alette?");
  const std::optional<std::string> key = WaitForOneKey(editor);
  if (!key) return Cancel(editor);
  const std::string kind = UpperCase(*key);
  if (kind == "G") return LoadGif(editor);
  if (kind == "P") return LoadPalette(editor);
  return LoadBsv(editor);
}

}  // namespace tintor
