#include "shell/startup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "colour/colour_selector.h"
#include "colour/palette_files.h"
#include "data/default_palette.h"
#include "data/tool_panel.h"
#include "dosfs/basic_error.h"
#include "editor/pointer_shapes.h"
#include "editor/prompts.h"
#include "editor/saved_work.h"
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

StartUpReport CannotStart(std::vector<StartUpNotice> notices, StartUpNotice notice, std::string why) {
  notices.push_back(std::move(notice));
  return {StartUpEnd::CannotStart, std::move(notices), std::move(why)};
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
  return files.Exists(name) &&
         !std::filesystem::is_regular_file(files.DirectoryPath() / files.Resolve(name), error);
}

// Every view switch goes through the scratch files: an editor that cannot write them cannot work. What
// stands in the way of one is named; a folder that takes no file is named.
std::optional<StartUpReport> SaveStartUpScratch(Editor& editor, const std::vector<StartUpNotice>& notices,
                                                const char* name, int x1, int y1, int x2, int y2) {
  const bool in_the_way = StandsInTheWay(editor.files(), name);
  try {
    SaveScratch(editor, name, x1, y1, x2, y2);
    return std::nullopt;
  } catch (const BasicError& failure) {
    const std::string folder = editor.files().DirectoryPath().string();
    const std::string file = WithErrorNumber(std::string(name) + " can't be written", failure.number);
    if (in_the_way) {
      return CannotStart(notices, {file + ".", "TINTOR can't start without it."},
                         file + " in " + folder +
                             ": the name is TINTOR's own scratch file, and something else stands there");
    }
    return CannotStart(notices,
                       {WithErrorNumber(std::string("Can't write ") + name, failure.number) + " in",
                        FolderForTheScreen(editor.files().DirectoryPath())},
                       file + " in " + folder +
                           ": TINTOR keeps its scratch files in the folder it is started in, which must "
                           "be one it can write");
  }
}

// The panel picture. Without a usable TOOLS.ICO the editor pastes its own, which TOOLS.ICO is made of, and
// goes on: without one no tool cell could be seen or found, nor the OK box that confirms Undo.
std::optional<StartUpNotice> PastePanelPicture(Editor& editor) {
  try {
    LoadAndPaste(editor, kToolsFile, 0, 0);
    return std::nullopt;
  } catch (const BasicError& failure) {
    const std::vector<std::uint8_t> own = ToolPanelBlock();
    std::copy(own.begin(), own.end(), editor.BlockBuffer.begin());
    editor.screen().PasteBlock(0, 0, editor.BlockBuffer, PutAction::Pset);
    return StartUpNotice{failure.number == error::kFileNotFound
                             ? "TOOLS.ICO not found."
                             : WithErrorNumber("TOOLS.ICO can't be used", failure.number) + ".",
                         "TINTOR's own panel is used instead."};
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
  std::vector<StartUpNotice> notices;
  if (std::optional<StartUpNotice> notice = ApplyDefaultPalette(editor))
    notices.push_back(std::move(*notice));
  editor.ClearClip();
  editor.services.ClearScreen();
  if (auto failed =
          SaveStartUpScratch(editor, notices, kFullFile, 0, 0, kScreenWidth - 1, kScreenHeight - 1)) {
    return *failed;
  }
  editor.services.text.SetTextArea(kPromptFirstRow, kPromptLastRow);
  DrawColourSwatch(editor);
  if (std::optional<StartUpNotice> notice = PastePanelPicture(editor)) notices.push_back(std::move(*notice));
  DrawColourSelector(editor);
  DrawCanvasFrame(editor);
  if (auto failed =
          SaveStartUpScratch(editor, notices, kNotFullFile, 0, 0, kScreenWidth - 1, kPanelScreenLastRow)) {
    return *failed;
  }
  if (auto failed =
          SaveStartUpScratch(editor, notices, kNFullFile, kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2)) {
    return *failed;
  }
  editor.ShowPointer();
  const PointerWithHotSpot& crosshair = CrosshairPointer();
  editor.mouse.SetPointerShape(crosshair.hot_x_driver, crosshair.hot_y, crosshair.shape);
  // The blank picture and the start-up colours are nothing to keep.
  NotePictureOnDisk(editor);
  NotePaletteOnDisk(editor);
  return {StartUpEnd::Started, std::move(notices), {}};
}

void ShowStartUpNotice(Editor& editor, const StartUpReport& report) {
  if (report.notices.empty()) return;
  ScreenServices& services = editor.services;
  // The palette in force may be any user's; the last thing the editor shows must be read.
  if (report.end == StartUpEnd::CannotStart) editor.screen().SetPalette(DefaultPalette());
  editor.ClearClip();
  services.text.SetTextArea(kPromptFirstRow, kPromptLastRow);
  for (const StartUpNotice& notice : report.notices) {
    // The click that ended the notice before is no answer to this one.
    if (&notice != &report.notices.front()) editor.WaitForLeftUp();
    services.ClearPromptArea();
    services.PrintItem(notice.problem, LineEnd::End);
    services.PrintItem(notice.consequence, LineEnd::Continue);
    WaitForKeyOrClick(editor, WaitEnds::LeftButton);
  }
  services.ClearPromptArea();
}

}  // namespace tintor
