/*
 * Moves palettes between the Editor's tables and files of 256 records, and runs the prompts that
 * ask for a palette's name. A typed name gets its extension before the file is opened; a loaded
 * palette passes through a table of its own to the display and then to PaletteTable. The record
 * calls name no file but work on the open one, so OpenRecordFile must come before them and
 * CloseFile after.
 */
#include "colour/palette_files.h"

#include "data/default_palette.h"
#include "editor/prompts.h"
#include "editor/saved_work.h"
#include "editor/scratch_files.h"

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
  // Records count from 1 and table entries from 0: record 1 fills entry 0, record 256 entry 255.
  for (int n = 1; n <= 256; ++n) table[static_cast<std::size_t>(n - 1)] = files.ReadRecordValue(n);
}

}  // namespace

void WritePaletteFile(Editor& editor, std::string_view name, const PaletteTable& table) {
  DosFiles& files = editor.files();
  files.OpenRecordFile(name);
  for (int n = 1; n <= 256; ++n) files.WriteRecordValue(n, table[static_cast<std::size_t>(n - 1)]);
  files.CloseFile();
}

namespace {

// DEFAULT.PAL open for its records; Missing or Empty (and nothing left open, nothing created) when it
// holds none.
DefaultPaletteFound OpenDefaultPalette(DosFiles& files) {
  // Asked before opening, because opening a record file that is missing creates it.
  if (!files.Exists(kDefaultPaletteFile)) return DefaultPaletteFound::Missing;
  files.OpenRecordFile(kDefaultPaletteFile);
  if (files.FileLength() != 0) return DefaultPaletteFound::InFile;
  files.CloseFile();
  return DefaultPaletteFound::Empty;
}

}  // namespace

DefaultPaletteRead ReadDefaultPalette(Editor& editor) {
  DosFiles& files = editor.files();
  // The table starts out with the built-in colours, so a Missing or Empty result still carries a
  // full palette. Only InFile leaves the file open, to be read and closed below.
  DefaultPaletteRead read{.table = DefaultPalette(), .found = OpenDefaultPalette(files)};
  if (read.found != DefaultPaletteFound::InFile) return read;
  ReadRecords(files, read.table);
  files.CloseFile();
  return read;
}

std::int32_t DefaultPaletteEntry(Editor& editor, int index) {
  DosFiles& files = editor.files();
  if (OpenDefaultPalette(files) != DefaultPaletteFound::InFile) {
    return DefaultPalette()[static_cast<std::size_t>(index)];
  }
  const std::int32_t value = files.ReadRecordValue(index + 1);
  files.CloseFile();
  return value;
}

Next SavePalette(Editor& editor) {
  const std::string answer = editor.services.AskLine("Save: Palette Name? ");
  if (answer.empty()) return Next::DrawTool;
  // The answer is tested as typed, before the extension is added, so both spellings of the name
  // have to be known to the test.
  if (IsDefaultPaletteName(answer)) {
    PrintLine(editor, "Can't save over the Default palette.");
    WaitForKeyOrClick(editor, WaitEnds::AnyButton);
    return Next::DrawTool;
  }
  WritePaletteFile(editor, PaletteFileName(answer), editor.PaletteTable);
  NotePaletteOnDisk(editor);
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
  // Opening has just created the file if there was none, so length 0 stands for a missing palette,
  // and the empty file is deleted again.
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
  NotePaletteOnDisk(editor);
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
  // The file now holds GifPalette, so PaletteTable counts as being on disk only when the two are
  // equal in every entry.
  if (editor.GifPalette == editor.PaletteTable) NotePaletteOnDisk(editor);
  editor.ShowPointer();
  editor.ClearClip();
  editor.services.ClearPromptArea();
  return Next::MainLoop;
}

}  // namespace tintor
