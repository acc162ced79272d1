#include "shell/startup.h"

#include "colour/colour_selector.h"
#include "colour/palette_files.h"
#include "editor/pointer_shapes.h"
#include "editor/prompts.h"
#include "editor/scratch_files.h"
#include "editor/view_toggle.h"

namespace tintor {

void ShowWelcome(Editor& editor) {
  PrintLine(editor, "Welcome to TINTOR : The QuickBasic Graphics Generator!");
  PrintLine(editor, "");
  PrintLine(editor, "Please refer to TINTOR.DOC for commands.");
  PrintLine(editor, "Press any key to begin.");
  while (editor.services.ReadKey().empty()) {
  }
}

namespace {

void ResetMouse(Editor& editor) {
  if (editor.mouse.Reset().status != 0) return;
  PrintLine(editor, "Sorry, a Microsoft Compatible Mouse is required.");
  PrintLine(editor, "Please check and make sure your device driver is loaded before loading tintor");
}

void ApplyDefaultPalette(Editor& editor) {
  ReadPaletteFile(editor, kDefaultPaletteFile, editor.PaletteTable);
  editor.screen().SetPalette(editor.PaletteTable);
}

void DrawWindowedLayout(Editor& editor) {
  using namespace layout;
  DrawColourSwatch(editor);
  LoadAndPaste(editor, kToolsFile, 0, 0);
  DrawColourSelector(editor);
  editor.screen().DrawBox(kCanvasX1 - 1, kCanvasY1 - 1, kCanvasX2 + 1, kCanvasY2 + 1, 15);
}

}  // namespace

void StartUp(Editor& editor) {
  using namespace layout;
  ResetMouse(editor);
  editor.services.EnterGraphicsScreen();
  editor.services.PrintItem("Loading...", LineEnd::End);
  ApplyDefaultPalette(editor);
  editor.ClearClip();
  editor.services.ClearScreen();
  SaveScratch(editor, kFullFile, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
  editor.services.text.SetTextArea(kPromptFirstRow, kPromptLastRow);
  DrawWindowedLayout(editor);
  SaveScratch(editor, kNotFullFile, 0, 0, kScreenWidth - 1, kPanelScreenLastRow);
  SaveScratch(editor, kNFullFile, kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2);
  editor.ShowPointer();
  const PointerWithHotSpot& crosshair = CrosshairPointer();
  editor.mouse.SetPointerShape(crosshair.hot_x_driver, crosshair.hot_y, crosshair.shape);
}

}  // namespace tintor
