#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/mouse2/mouse2.h"
#include "display/screen_services.h"
#include "format/image_block.h"
#include "format/lzw_decoder.h"

namespace tintor {

enum class View { Windowed, Full };

// Where control goes when a tool or command ends.
enum class Next { MainLoop, DrawTool, Exit };

// Screen layout of the windowed view.
namespace layout {
inline constexpr int kCanvasX1 = 51, kCanvasY1 = 1, kCanvasX2 = 318, kCanvasY2 = 134;
inline constexpr int kSwatchX1 = 225, kSwatchY1 = 152, kSwatchX2 = 260, kSwatchY2 = 175;
inline constexpr int kPanelScreenLastRow = 182;
inline constexpr int kPromptFirstRow = 24, kPromptLastRow = 25;
}  // namespace layout

// All program-wide state: the settings, the current colour and page, the brush, the tables, the one
// BlockBuffer and the last mouse reading, with the services everything goes through.
struct Editor {
  Editor(ScreenServices& services_in, MouseDriver& mouse_in) : services(services_in), mouse(mouse_in) {}

  ScreenServices& services;
  MouseDriver& mouse;
  Screen& screen() { return services.screen; }
  DosFiles& files() { return services.files; }

  View ViewFlag = View::Windowed;
  std::string MirrorMode = "V";
  std::string SaveFormat = "B";
  std::string PasteMode = "P";
  std::string RemoveBlack;
  std::string FileName;
  std::string SaveKind;
  int CurrentColour = 15;
  int PaletteStripPage = 0;
  int BrushMode = 0;
  int BrushSize = 0;
  int PatternSize = 0;
  tintor::PaletteTable PaletteTable{};
  tintor::PaletteTable GifPalette{};
  tintor::BlockBuffer BlockBuffer{};
  tintor::MouseState MouseState{};
  bool middle_press_taken = false;

  // The picture (row by row) and the colours as the user last had them on disk (editor/saved_work.h); a
  // program ended from outside keeps its work when it differs from them.
  std::vector<std::uint8_t> saved_picture;
  tintor::PaletteTable saved_palette{};
  // The pair of files this run last kept the work in for the user (LASTPIC.BSV and LASTPIC.PAL, or the pair
  // that stood in for them) while it ran on, as a page does when it is hidden; empty before.
  std::string kept_picture_file;
  std::string kept_palette_file;
  // LASTPIC.BSV and LASTPIC.PAL hold the work an earlier run kept, which the user was told of at this start:
  // this run keeps its own apart from it.
  bool earlier_work_in_last_picture = false;
  // Where the picture is while a tool shows something over it between its input calls (see PictureAside
  // in editor/saved_work.h); empty while the screen and FULL.BSV hold it.
  std::function<std::optional<std::vector<std::uint8_t>>()> picture_aside;

  // The GIF decoder's tables, kept from one load to the next as GifPalette is.
  LzwTables GifTables{};

  // Called each time the main loop reads the mouse; tests check the pointer's hide/show balance there.
  std::function<void()> on_main_loop_poll;

  // Reads the driver into MouseState and returns it.
  const tintor::MouseState& ReadMouse();
  // True once for each press of the middle button alone: at the first reading that sees it, not again
  // while it is held. A click lasts many polls, and a view switch at every one of them would leave the
  // view to chance.
  bool TakeMiddlePress();
  // Pointer position of the last reading: x as the driver's value halved (may end in .5), y as it is.
  double Px() const { return MouseState.x / 2.0; }
  int Py() const { return MouseState.y; }
  int Buttons() const { return MouseState.buttons; }

  void HidePointer() { mouse.HidePointer(); }
  void ShowPointer() { mouse.ShowPointer(); }
  void ClipToCanvas();
  void ClearClip() { services.screen.ClearClip(); }
  // Reads the mouse until no button is down.
  void WaitForButtonsUp();
  // Reads the mouse until the left button alone is not down.
  void WaitForLeftUp();
};

// The windowed view's hit tests (strict bounds, x the driver's value halved).
bool OverCanvas(double px, int py);
bool OnSelectorStrip(double px, int py);
bool OnArrowBox(double px, int py);

// Upper-cases a-z only, as the program compares typed answers.
std::string UpperCase(std::string_view text);
// The name as typed when it holds a "." anywhere, else the name with the extension (".BSV") appended.
std::string WithDefaultExtension(std::string_view name, std::string_view extension);

}  // namespace tintor
