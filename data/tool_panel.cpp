/*
 * Builds the tool panel's picture from text: icons and label letters are rows of characters, and
 * each painted character becomes one pixel. The cell table in panel_cells.h decides where
 * everything goes, so borders, icons and labels follow it when a row or column moves, while the
 * confirm box has coordinates of its own. Drawing onto a screen is the base step; the block is
 * captured from a fresh screen drawn that way, and the icon file is that block behind a BSV
 * header. A character without a colour or a glyph ends the drawing with an exception.
 */
#include "data/tool_panel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "data/panel_cells.h"
#include "format/bsv_format.h"
#include "format/image_block.h"

namespace tintor {
namespace {

constexpr int kBorderColour = 15;
constexpr int kStrokeColour = 15;

// What the icons' letters paint: '#' the strokes, the others the areas the strokes close off.
struct ColourCode {
  char code = '.';
  int colour = 0;
};
// '.' has no entry: DrawIcon skips it before looking up a colour, so those pixels keep the cell's
// background.
constexpr std::array<ColourCode, 8> kColourCodes{{
    {'#', kStrokeColour},
    {'B', 1},   // blue
    {'C', 3},   // cyan
    {'b', 9},   // light blue
    {'g', 10},  // light green
    {'r', 12},  // light red
    {'m', 13},  // light magenta
    {'y', 14},  // yellow
}};

int IconColour(char code) {
  for (const ColourCode& entry : kColourCodes) {
    if (entry.code == code) return entry.colour;
  }
  throw std::invalid_argument("unknown colour code in a panel icon");
}

// The letters of the labels, three pixels wide and five high.
struct Glyph {
  char letter = ' ';
  std::array<std::string_view, 5> rows{};
};
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Holds just the letters that the panel's labels and "OK" use; a label with a new letter needs its
// glyph here, or GlyphFor throws.
constexpr std::array<Glyph, 14> kFont{{
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'V', {"#.#", "#.#", "#.#", ".#.", ".#."}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
}};

const Glyph& GlyphFor(char letter) {
  for (const Glyph& glyph : kFont) {
    if (glyph.letter == letter) return glyph;
  }
  throw std::invalid_argument("no glyph for a panel label letter");
}

// A cell's interior: the pixels between its border lines.
struct CellInterior {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// The pixels between the cell's border lines.
CellInterior Interior(const PanelCell& cell) {
  // The bounds are border lines, so each side moves in by one: the Exit cell, 0 to 19 both ways,
  // gives 1 to 18, which is 18 x 18 pixels; the row from 113 to 131 gives 114 to 130, 17 high.
  return {cell.Column().left + 1, cell.Row().top + 1, cell.Column().right - 1, cell.Row().bottom - 1};
}

constexpr bool IconsAreWhole() {
  for (const PanelCell& cell : kPanelCells) {
    if (!std::holds_alternative<PanelIcon>(cell.face)) continue;
    for (const std::string_view line : std::get<PanelIcon>(cell.face)) {
      if (line.size() != kIconWidth) return false;
    }
  }
  return true;
}
// DrawIcon indexes each line up to kIconWidth without a check, so a short line would be read past
// its end.
static_assert(IconsAreWhole(), "every line of an icon is as wide as the icon");

void DrawIcon(Screen& screen, const CellInterior& cell, const PanelIcon& icon) {
  for (int y = 0; y < kIconHeight; ++y) {
    const std::string_view line = icon[static_cast<std::size_t>(y)];
    for (int x = 0; x < kIconWidth; ++x) {
      const char code = line[static_cast<std::size_t>(x)];
      // The extra 1 keeps the interior's left column and top row free of icon pixels. The cells'
      // fill points lie in that column (x = 1 and 20), so an icon never covers them.
      if (code != '.') screen.PlotPixel(cell.left + 1 + x, cell.top + 1 + y, IconColour(code));
    }
  }
}

void DrawText(Screen& screen, int left, int top, std::string_view text, int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = GlyphFor(text[i]);
    const int glyph_left = left + static_cast<int>(i) * kGlyphAdvance;
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        if (glyph.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
          screen.PlotPixel(glyph_left + x, top + y, colour);
        }
      }
    }
  }
}

int TextWidth(std::string_view text) {
  // The gap after the last letter does not count: "EXIT" is 4 * 4 - 1 = 15 pixels wide.
  return static_cast<int>(text.size()) * kGlyphAdvance - 1;
}

// A label centred in the area.
void DrawLabel(Screen& screen, const CellInterior& area, std::string_view text, int colour) {
  // Halves round down, so an odd pixel left over goes to the right or below: "EXIT" in 18 pixels
  // starts 1 in from the left and leaves 2 on the right.
  DrawText(screen, area.left + (area.Width() - TextWidth(text)) / 2,
           area.top + (area.Height() - kGlyphHeight) / 2, text, colour);
}

// The border lines: every column's left and row's top, and the last column's right and row's bottom.
void DrawCellBorders(Screen& screen) {
  const int right = kPanelColumns.back().right;
  const int bottom = kPanelRows.back().bottom;
  // Neighbouring cells share a border line, so left and top edges are enough until the closing
  // lines at x = 38 and y = 149.
  for (const PanelColumn& column : kPanelColumns)
    screen.DrawLine(column.left, 0, column.left, bottom, kBorderColour);
  screen.DrawLine(right, 0, right, bottom, kBorderColour);
  for (const PanelRow& row : kPanelRows) screen.DrawLine(0, row.top, right, row.top, kBorderColour);
  screen.DrawLine(0, bottom, right, bottom, kBorderColour);
}

void DrawCells(Screen& screen) {
  for (const PanelCell& cell : kPanelCells) {
    if (std::holds_alternative<PanelIcon>(cell.face)) {
      DrawIcon(screen, Interior(cell), std::get<PanelIcon>(cell.face));
    } else {
      DrawLabel(screen, Interior(cell), std::get<std::string_view>(cell.face), kStrokeColour);
    }
  }
}

// The confirm box: its green inside is exactly the area where a click confirms (0 < x < 19, 154 < y < 162),
// framed in colour 15 and marked "OK".
void DrawConfirmBox(Screen& screen) {
  constexpr int kGreen = 2;
  // The strict click bounds turned into inclusive pixels. The frame one pixel outside ends at y =
  // 162, which is kPanelBlockBottom; a box moved lower would be cut off in the captured block
  // unless that constant moves too.
  const CellInterior inside{1, 155, 18, 161};
  screen.DrawBox(inside.left - 1, inside.top - 1, inside.right + 1, inside.bottom + 1, kBorderColour);
  // Filled before the label, which paints only its strokes and would otherwise be covered.
  screen.FillBox(inside.left, inside.top, inside.right, inside.bottom, kGreen);
  DrawLabel(screen, inside, "OK", kStrokeColour);
}

}  // namespace

void DrawToolPanel(Screen& screen) {
  DrawCellBorders(screen);
  DrawCells(screen);
  DrawConfirmBox(screen);
}

std::vector<std::uint8_t> ToolPanelBlock() {
  const auto screen = std::make_unique<Screen>();
  screen->EnterGraphicsScreen();
  DrawToolPanel(*screen);
  // The corners are inclusive, so the region is 39 x 163 pixels, hence the + 1 on both sizes.
  std::vector<std::uint8_t> block(ImageBlockBytes(kPanelBlockRight + 1, kPanelBlockBottom + 1));
  screen->CaptureBlock(0, 0, kPanelBlockRight, kPanelBlockBottom, block);
  return block;
}

std::vector<std::uint8_t> ToolsIcoFile() {
  const std::vector<std::uint8_t> block = ToolPanelBlock();
  // The header takes the block's length as 16 bits; a block above 65535 bytes would have its
  // length cut by the cast.
  const auto header = EncodeBsvHeader(static_cast<std::uint16_t>(block.size()));
  std::vector<std::uint8_t> file(header.size() + block.size());
  const auto data = std::copy(header.begin(), header.end(), file.begin());
  std::copy(block.begin(), block.end(), data);
  return file;
}

}  // namespace tintor
