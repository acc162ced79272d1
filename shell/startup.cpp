#include "shell/startup.h"

#include <filesystem>
#include <system_error>

#include "colour/colour_selector.h"
#include "colour/palette_files.h"
#include "data/default_palette.h"
#include "editor/pointer_shapes.h"
#include "editor/prompts.h"
#include "editor/saved_work.h"
#include "editor/scratch_files.h"
#include "editor/view_toggle.h"
#include "platform/basic_error.h"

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

using namespace layout;

constexpr int kPromptColumns = 40;

std::string WithErrorNumber(const std::string& text, int error_number) {
  return text + " (error " + std::to_string(error_number) + ")";
}

// A folder's path in one row of the prompt area: a long one loses its beginning.
std::string FolderForTheScreen(const std::filesystem::path& folder) {
  const std::string path = folder.string();
  if (path.size() <= kPromptColumns) return path;
  return "..." + path.substr(path.size() - (kPromptColumns - 3));
}

StartUpReport CannotStart(StartUpNotice notice, std::string why) {
  return {StartUpEnd::CannotStart, std::move(notice), std::move(why)};
}

void ResetMouse(Editor& editor) {
  if (editor.mouse.Reset().status != 0) return;
  PrintLine(editor, "Sorry, a Microsoft Compatible Mouse is required.");
  PrintLine(editor, "Please check and make sure your device driver is loaded before loading tintor");
}

// What is wrong with DEFAULT.PAL, or nothing when its colours are in force.
std::optional<std::string> ApplyDefaultPaletteFile(Editor& editor) {
  try {
    const DefaultPaletteRead read = ReadDefaultPalette(editor);
    if (read.found == DefaultPaletteFound::Missing) return "DEFAULT.PAL not found.";
    if (read.found == DefaultPaletteFound::Empty) return "DEFAULT.PAL is empty.";
    editor.screen().SetPalette(read.table);
    editor.PaletteTable = read.table;
    return std::nullopt;
  } catch (const BasicError& failure) {
    if (failure.number == error::kIllegalFunctionCall) return "DEFAULT.PAL holds a colour above 63.";
    return WithErrorNumber("DEFAULT.PAL can't be read", failure.number) + ".";
  }
}

// The start-up palette. Without a usable DEFAULT.PAL the editor has the VGA colours, which DEFAULT.PAL is
// made of, and goes on: every colour black would hide the panels and the message alike.
std::optional<StartUpNotice> ApplyDefaultPalette(Editor& editor) {
  const std::optional<std::string> problem = ApplyDefaultPaletteFile(editor);
  if (!problem) return std::nullopt;
  editor.PaletteTable = DefaultPalette();
  editor.screen().SetPalette(editor.PaletteTable);
  return StartUpNotice{*problem, "The VGA colours are used instead."};
}

// Something other than a file under a scratch file's name: a directory, a FIFO, a link to nothing.
bool StandsInTheWay(const DosFiles& files, const char* name) {
  std::error_code error;
  return files.Exists(name) && !std::filesystem::is_regular_file(files.Resolve(name), error);
}

// Every view switch goes through the scratch files: an editor that cannot write them cannot work. What
// stands in the way of one is named; a folder that takes no file is named.
std::optional<StartUpReport> SaveStartUpScratch(Editor& editor, const char* name, int x1, int y1, int x2,
                                                int y2) {
  const bool in_the_way = StandsInTheWay(editor.files(), name);
  try {
    SaveScratch(editor, name, x1, y1, x2, y2);
    return std::nullopt;
  } catch (const BasicError& failure) {
    const std::string folder = editor.files().Directory().string();
    const std::string file = WithErrorNumber(std::string(name) + " can't be written", failure.number);
    if (in_the_way) {
      return CannotStart({file + ".", "TINTOR can't start without it."},
                         file + " in " + folder +
                             ": the name is TINTOR's own scratch file, and something else stands there");
    }
    return CannotStart({WithErrorNumber(std::string("Can't write ") + name, failure.number) + " in",
                        FolderForTheScreen(editor.files().Directory())},
                       file + " in " + folder +
                           ": TINTOR keeps its scratch files in the folder it is started in, which must "
                           "be one it can write");
  }
}

// Without the panel picture no tool cell can be seen or found, nor the OK box that confirms Undo.
std::optional<StartUpReport> PastePanelPicture(Editor& editor) {
  try {
    LoadAndPaste(editor, kToolsFile, 0, 0);
    return std::nullopt;
  } catch (const BasicError& failure) {
    const std::string problem = failure.number == error::kFileNotFound
                                    ? "TOOLS.ICO not found."
                                    : WithErrorNumber("TOOLS.ICO can't be used", failure.number) + ".";
    return CannotStart(
        {problem, "TINTOR can't start without it."},
        problem + " TINTOR can't start without its panel picture in " + editor.files().Directory().string());
  }
}

void DrawCanvasFrame(Editor& editor) {
  editor.screen().DrawBox(kCanvasX1 - 1, kCanvasY1 - 1, kCanvasX2 + 1, kCanvasY2 + 1, 15);
}

}  // namespace

StartUpReport StartUp(Editor& editor) {
  ResetMouse(editor);
  editor.services.EnterGraphicsScreen();
  editor.services.PrintItem("Loading...", LineEnd::End);
  const std::optional<StartUpNotice> palette_notice = ApplyDefaultPalette(editor);
  editor.ClearClip();
  editor.services.ClearScreen();
  if (auto failed = SaveStartUpScratch(editor, kFullFile, 0, 0, kScreenWidth - 1, kScreenHeight - 1)) {
    return *failed;
  }
  editor.services.text.SetTextArea(kPromptFirstRow, kPromptLastRow);
  DrawColourSwatch(editor);
  if (auto failed = PastePanelPicture(editor)) return *failed;
  DrawColourSelector(editor);
  DrawCanvasFrame(editor);
  if (auto failed = SaveStartUpScratch(editor, kNotFullFile, 0, 0, kScreenWidth - 1, kPanelScreenLastRow)) {
    return *failed;
  }
  if (auto failed = SaveStartUpScratch(editor, kNFullFile, kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2)) {
    return *failed;
  }
  editor.ShowPointer();
  const PointerWithHotSpot& crosshair = CrosshairPointer();
  editor.mouse.SetPointerShape(crosshair.hot_x_driver, crosshair.hot_y, crosshair.shape);
  // The blank picture and the start-up colours are nothing to keep.
  NotePictureOnDisk(editor);
  NotePaletteOnDisk(editor);
  return {StartUpEnd::Started, palette_notice, {}};
}

void ShowStartUpNotice(Editor& editor, const StartUpReport& report) {
  if (!report.notice) return;
  ScreenServices& services = editor.services;
  // The palette in force may be any user's; the last thing the editor shows must be read.
  if (report.end == StartUpEnd::CannotStart) editor.screen().SetPalette(DefaultPalette());
  editor.ClearClip();
  services.text.SetTextArea(kPromptFirstRow, kPromptLastRow);
  services.ClearPromptArea();
  services.PrintItem(report.notice->problem, LineEnd::End);
  services.PrintItem(report.notice->consequence, LineEnd::Continue);
  WaitForKeyOrClick(editor, WaitEnds::LeftButton);
  services.ClearPromptArea();
}

}  // namespace tintor
