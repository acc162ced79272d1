#include "colour/palette_files.h"

#include "editor/prompts.h"

namespace tintor {

namespace {

std::string PaletteFileName(std::string_view answer) {
  return WithDefaultExtension(answer, ".PAL");
}

bool IsDefaultPaletteName(std::string_view answer) {
  const std::string upper = UpperCase(answer);
  return upper == "DEFAULT" || upper == "DEFAULT.PAL";
}

void ReadRecords(DosFiles& files, PaletteTable& table) {
  for (int n = 1; n <= 256; ++n) table[static_cast<std::size_t>(n - 1)] = files.ReadRecordValue(n);
}

}  // namespace

void ReadPaletteFile(Editor& editor, std::string_view name, PaletteTable& table) {
  DosFiles& files = editor.files();
  files.OpenRecordFile(name);
  ReadRecords(files, table);
  files.CloseFile();
}

void WritePaletteFile(Editor& editor, std::string_view name, const PaletteTable& table) {
  DosFiles& files = editor.files();
  files.OpenRecordFile(name);
  for (int n = 1; n <= 256; ++n) files.WriteRecordValue(n, table[static_cast<std::size_t>(n - 1)]);
  files.CloseFile();
}

std::int32_t ReadPaletteEntry(Editor& editor, std::string_view name, int index) {
  DosFiles& files = editor.files();
  files.OpenRecordFile(name);
  const std::int32_t value = files.ReadRecordValue(index + 1);
  files.CloseFile();
  return value;
}

Next SavePalette(Editor& editor) {
  const std::string answer = editor.services.AskLine("Save: Palette Name? ");
  if (answer.empty()) return Next::DrawTool;
  if (IsDefaultPaletteName(answer)) {
    PrintLine(editor, "Can't save over the Default palette.");
    WaitForKeyOrClick(editor, WaitEnds::AnyButton);
    return Next::DrawTool;
  }
  WritePaletteFile(editor, PaletteFileName(answer), editor.PaletteTable);
  editor.ClearClip();
  return Next::MainLoop;
}

Next LoadPalette(Editor& editor) {
  const std::string answer = editor.services.AskLine("Load:Palette? ");
  if (answer.empty()) {
    editor.services.ClearPromptArea();
    return Next::MainLoop;
  }
  const std::string name = PaletteFileName(answer);
  DosFiles& files = editor.files();
  files.OpenRecordFile(name);
  if (files.FileLength() == 0) {
    files.CloseFile();
    files.DeleteFile(name);
    PrintLine(editor, UpperCase(answer) + ".PAL does not exist.");
    WaitForKeyOrClick(editor, WaitEnds::LeftButton);
    return Next::DrawTool;
  }
  // The table takes the file's values only once the display has accepted them, so that after a missing
  // file or a refused value the table still describes the colours on the screen.
  PaletteTable loaded{};
  ReadRecords(files, loaded);
  files.CloseFile();
  editor.screen().SetPalette(loaded);
  editor.PaletteTable = loaded;
  editor.ClearClip();
  editor.services.ClearPromptArea();
  return Next::MainLoop;
}

Next SaveGifPalette(Editor& editor) {
  const std::string answer = editor.services.AskLine("Gif:PaletteName? ");
  if (answer.empty()) {
    editor.ShowPointer();
    editor.ClearClip();
    return Next::DrawTool;
  }
  WritePaletteFile(editor, PaletteFileName(answer), editor.GifPalette);
  editor.ShowPointer();
  editor.ClearClip();
  editor.services.ClearPromptArea();
  return Next::MainLoop;
}

}  // namespace tintor
