/*
 * Draws the tool panel from pictures held as text and packs the result as a BSV file. Two lists of
 * border lines define the grid; a cell's interior is worked out from them, and icons and labels
 * are placed relative to that interior, so moving a line moves what is drawn beside it.
 * ToolsIcoFile puts a header before the block from ToolPanelBlock, which draws the panel on a
 * screen of its own through DrawToolPanel and captures it. An unknown colour code or label letter
 * throws while drawing, so a mistake in the tables shows as soon as the panel is made.
 */
#include "data/tool_panel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>

#include "format/bsv_format.h"
#include "format/image_block.h"

namespace tintor {
namespace {

constexpr int kBorderColour = 15;
constexpr int kStrokeColour = 15;

// Cell borders: the columns x = 0, 19, 38 and these rows; the border lines belong to no cell.
constexpr std::array<int, 3> kColumnLines{0, 19, 38};
// Nine lines bound eight rows. The first five rows are 19 pixels apart and have interiors 18
// pixels high; the last three are 18 apart, with interiors of 17.
constexpr std::array<int, 9> kRowLines{0, 19, 38, 57, 76, 95, 113, 131, 149};

// Icons are pictures of 16 x 15 pixels placed one pixel in from the cell's top-left interior pixel, so a
// ring of background at least one pixel wide runs round every icon: the cell's fill points lie on it and it
// keeps the background in one piece. '.' is background, '#' a colour-15 stroke; the other letters are
// colours of areas that the strokes close off.
constexpr int kIconWidth = 16;
// The largest height that keeps the ring in the lower rows: 17 interior pixels less one above and
// one below. Across, 18 less two gives the width of 16.
constexpr int kIconHeight = 15;
using Icon = std::array<std::string_view, kIconHeight>;

// Pairs a letter of the icon pictures with the screen colour it is plotted in.
struct ColourCode {
  char code = '.';
  int colour = 0;
};
// '.' has no entry because background is never plotted. A letter used in an icon must be listed
// here, and the array's count must grow with the list.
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

// Case matters: 'B' gives 1 and 'b' gives 9. Passing '.' throws like an unknown letter, so
// DrawIcon tests for it first.
int IconColour(char code) {
  for (const ColourCode& entry : kColourCodes) {
    if (entry.code == code) return entry.colour;
  }
  throw std::invalid_argument("unknown colour code in a panel icon");
}

// Seven rows for the same fourteen columns as the circle, which takes eleven, so the two tools can
// be told apart.
constexpr Icon kOvalIcon{
    "................",  //
    "................",  //
    "................",  //
    "................",  //
    ".....######.....",  //
    "..###......###..",  //
    ".#............#.",  //
    ".#............#.",  //
    ".#............#.",  //
    "..###......###..",  //
    ".....######.....",  //
    "................",  //
    "................",  //
    "................",  //
    "................",  //
};

constexpr Icon kBoxIcon{
    "................",  //
    "................",  //
    "................",  //
    ".##############.",  //
    ".#............#.",  //
    ".#............#.",  //
    ".#............#.",  //
    ".#............#.",  //
    ".#............#.",  //
    ".#............#.",  //
    ".##############.",  //
    "................",  //
    "................",  //
    "................",  //
    "................",  //
};

// Eleven rows for fourteen columns: round on a screen whose pixels are taller than wide.
constexpr Icon kCircleIcon{
    "................",  //
    "................",  //
    ".....######.....",  //
    "...##......##...",  //
    "..#..........#..",  //
    ".#............#.",  //
    ".#............#.",  //
    ".#............#.",  //
    ".#............#.",  //
    ".#............#.",  //
    "..#..........#..",  //
    "...##......##...",  //
    ".....######.....",  //
    "................",  //
    "................",  //
};

// A diagonal one pixel wide, with a 2 x 2 dot at both ends.
constexpr Icon kLineIcon{
    "................",  //
    "............##..",  //
    "............##..",  //
    "...........#....",  //
    "..........#.....",  //
    ".........#......",  //
    "........#.......",  //
    ".......#........",  //
    "......#.........",  //
    ".....#..........",  //
    "....#...........",  //
    "..##............",  //
    "..##............",  //
    "................",  //
    "................",  //
};

// A yellow pencil drawing a wavy line.
constexpr Icon kDrawIcon{
    "............##..",  //
    "...........#yy#.",  //
    "..........#yy#..",  //
    ".........#yy#...",  //
    "........#yy#....",  //
    ".......#yy#.....",  //
    "......#yy#......",  //
    ".....#yy#.......",  //
    "....##y#........",  //
    "....###.........",  //
    "....##..........",  //
    "...#............",  //
    "...#..##..##....",  //
    "....##..##..##..",  //
    "................",  //
};

// A red spray can and its spray.
constexpr Icon kAirbrushIcon{
    "................",  //
    "....##....#..#..",  //
    "....##..#...#...",  //
    "...####...#...#.",  //
    "..#rrrr#.#..#...",  //
    "..#rrrr#...#....",  //
    "..#rrrr#........",  //
    "..#rrrr#........",  //
    "..#rrrr#........",  //
    "..#rrrr#........",  //
    "..#rrrr#........",  //
    "..#rrrr#........",  //
    "..######........",  //
    "................",  //
    "................",  //
};

// A pink eraser in a blue sleeve.
constexpr Icon kEraserIcon{
    "................",  //
    "................",  //
    "................",  //
    "................",  //
    ".......########.",  //
    "......#mmm#BBB#.",  //
    ".....#mmm#BBB#..",  //
    "....#mmm#BBB#...",  //
    "...#mmm#BBB#....",  //
    "..#mmm#BBB#.....",  //
    ".#########......",  //
    "................",  //
    "................",  //
    "................",  //
    "................",  //
};

// A pot of paint.
constexpr Icon kFillIcon{
    "................",  //
    "......####......",  //
    ".....#....#.....",  //
    ".....#....#.....",  //
    "..############..",  //
    "..#bbbbbbbbbb#..",  //
    "..#bbbbbbbbbb#..",  //
    "..#bbbbbbbbbb#..",  //
    "...#bbbbbbbb#...",  //
    "...#bbbbbbbb#...",  //
    "...#bbbbbbbb#...",  //
    "...#bbbbbbbb#...",  //
    "...##########...",  //
    "................",  //
    "................",  //
};

// A triangle, its mirror image and the dashed axis between them.
constexpr Icon kMirrorIcon{
    ".......#........",  //
    "................",  //
    ".#.....#.....#..",  //
    ".##.........##..",  //
    ".#g#...#...#g#..",  //
    ".#g#.......#g#..",  //
    ".#gg#..#..#gg#..",  //
    ".#gg#.....#gg#..",  //
    ".#ggg#.#.#ggg#..",  //
    ".#####...#####..",  //
    ".......#........",  //
    "................",  //
    ".......#........",  //
    "................",  //
    ".......#........",  //
};

// Scissors with red handles.
constexpr Icon kCutPasteIcon{
    "................",  //
    "................",  //
    "..#.........#...",  //
    "...#.......#....",  //
    "....#.....#.....",  //
    ".....#...#......",  //
    "......#.#.......",  //
    ".......#........",  //
    "......#.#.......",  //
    "....##...##.....",  //
    "...#rr#.#rr#....",  //
    "...#rr#.#rr#....",  //
    "....##...##.....",  //
    "................",  //
    "................",  //
};

// A magnifying glass.
constexpr Icon kZoomIcon{
    "................",  //
    "....#####.......",  //
    "...#CCCCC#......",  //
    "..#CCCCCCC#.....",  //
    "..#CCCCCCC#.....",  //
    "..#CCCCCCC#.....",  //
    "..#CCCCCCC#.....",  //
    "..#CCCCCCC#.....",  //
    "...#CCCCC##.....",  //
    "....#####.##....",  //
    "..........###...",  //
    "...........###..",  //
    "............###.",  //
    ".............##.",  //
    "................",  //
};

// The letters of the labels, three pixels wide and five high.
struct Glyph {
  // A space marks an entry without a letter; the rows run from top to bottom, with '#' for a pixel
  // to plot.
  char letter = ' ';
  std::array<std::string_view, 5> rows{};
};
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
// One blank column keeps neighbouring letters apart.
constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Holds just the capitals that EXIT, CLS, LOAD, UNDO, SAVE and OK need. A label with another
// letter needs a glyph here first, with the array's count raised to match.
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

// The reference points into kFont, which lives as long as the program, so callers may keep it.
const Glyph& GlyphFor(char letter) {
  for (const Glyph& glyph : kFont) {
    if (glyph.letter == letter) return glyph;
  }
  throw std::invalid_argument("no glyph for a panel label letter");
}

// A cell's interior: the pixels between its border lines.
struct CellInterior {
  // The four edges are inclusive: they are the outermost pixels that still belong to the interior,
  // hence the + 1 in Width and Height.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// Takes the column first, 0 or 1, then the row, 0 to 7; the line after the cell is read too, so
// larger values would run past the arrays. Interior(1, 5) lies between the lines x = 19 and 38 and
// y = 95 and 113, which gives (20, 96) to (37, 112), 18 x 17 pixels.
CellInterior Interior(int column, int row) {
  const auto c = static_cast<std::size_t>(column);
  const auto r = static_cast<std::size_t>(row);
  return {kColumnLines[c] + 1, kRowLines[r] + 1, kColumnLines[c + 1] - 1, kRowLines[r + 1] - 1};
}

// Plots the icon one pixel in from the interior's corner. In the first cell, whose interior is (1,
// 1) to (18, 18), the icon covers (2, 2) to (17, 16).
void DrawIcon(Screen& screen, const CellInterior& cell, const Icon& icon) {
  for (int y = 0; y < kIconHeight; ++y) {
    const std::string_view line = icon[static_cast<std::size_t>(y)];
    for (int x = 0; x < kIconWidth; ++x) {
      const char code = line[static_cast<std::size_t>(x)];
      // Background pixels are skipped, not painted with colour 0, so they keep what the screen
      // already held.
      if (code != '.') screen.PlotPixel(cell.left + 1 + x, cell.top + 1 + y, IconColour(code));
    }
  }
}

// The point (left, top) is the top-left pixel of the first letter. Pixels between the strokes are
// left alone, which lets the same routine write on the black cells and on the green confirm box.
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

// The last letter has no gap after it, hence the - 1: "EXIT" is 4 * 4 - 1 = 15 pixels wide.
int TextWidth(std::string_view text) {
  return static_cast<int>(text.size()) * kGlyphAdvance - 1;
}

// A label centred in the area.
void DrawLabel(Screen& screen, const CellInterior& area, std::string_view text, int colour) {
  // Odd remainders round towards the top left: "EXIT" in the first cell gets (18 - 15) / 2 = 1 and
  // (18 - 5) / 2 = 6, so it starts at (2, 7). Four letters are the most a cell can hold, as five
  // would take 19 pixels of the 18.
  DrawText(screen, area.left + (area.Width() - TextWidth(text)) / 2,
           area.top + (area.Height() - kGlyphHeight) / 2, text, colour);
}

// The last entries of the two lists give the ends of the lines, so the grid closes at (38, 149)
// and leaves the rows below it to the confirm box.
void DrawCellBorders(Screen& screen) {
  const int right = kColumnLines.back();
  const int bottom = kRowLines.back();
  for (int x : kColumnLines) screen.DrawLine(x, 0, x, bottom, kBorderColour);
  for (int y : kRowLines) screen.DrawLine(0, y, right, y, kBorderColour);
}

// Column 1: Exit, Oval, Box, Erase Screen, Load, Undo, Airbrush, Mirror.
// Column 2: Draw, Circle, Line, Fill, Save, Eraser, Cut & Paste, Zoom.
void DrawCells(Screen& screen) {
  // Labels and icons use the same interiors, so a cell can change from one to the other without
  // moving anything else.
  DrawLabel(screen, Interior(0, 0), "EXIT", kStrokeColour);
  DrawIcon(screen, Interior(0, 1), kOvalIcon);
  DrawIcon(screen, Interior(0, 2), kBoxIcon);
  DrawLabel(screen, Interior(0, 3), "CLS", kStrokeColour);
  DrawLabel(screen, Interior(0, 4), "LOAD", kStrokeColour);
  DrawLabel(screen, Interior(0, 5), "UNDO", kStrokeColour);
  DrawIcon(screen, Interior(0, 6), kAirbrushIcon);
  DrawIcon(screen, Interior(0, 7), kMirrorIcon);

  DrawIcon(screen, Interior(1, 0), kDrawIcon);
  DrawIcon(screen, Interior(1, 1), kCircleIcon);
  DrawIcon(screen, Interior(1, 2), kLineIcon);
  DrawIcon(screen, Interior(1, 3), kFillIcon);
  DrawLabel(screen, Interior(1, 4), "SAVE", kStrokeColour);
  DrawIcon(screen, Interior(1, 5), kEraserIcon);
  DrawIcon(screen, Interior(1, 6), kCutPasteIcon);
  DrawIcon(screen, Interior(1, 7), kZoomIcon);
}

// The confirm box: its green inside is exactly the area where a click confirms (0 < x < 19, 154 < y < 162),
// framed in colour 15 and marked "OK".
void DrawConfirmBox(Screen& screen) {
  constexpr int kGreen = 2;
  // The click area's limits are exclusive, these edges inclusive: 0 < x < 19 becomes 1 to 18 and
  // 154 < y < 162 becomes 155 to 161. The frame one pixel outside ends at y = 162, the last row
  // that ToolPanelBlock captures.
  const CellInterior inside{1, 155, 18, 161};
  screen.DrawBox(inside.left - 1, inside.top - 1, inside.right + 1, inside.bottom + 1, kBorderColour);
  screen.FillBox(inside.left, inside.top, inside.right, inside.bottom, kGreen);
  // Written after the fill, which would otherwise cover the letters. The seven rows inside leave
  // one green row above and below the five of the text.
  DrawLabel(screen, inside, "OK", kStrokeColour);
}

}  // namespace

// The three parts cover separate pixels, so their order is free. Nothing is cleared first: a
// caller that wants a black background must start from a blank screen.
void DrawToolPanel(Screen& screen) {
  DrawCellBorders(screen);
  DrawCells(screen);
  DrawConfirmBox(screen);
}

std::vector<std::uint8_t> ToolPanelBlock() {
  // A screen made for this call alone, so the one the user sees is not touched; it is freed on
  // return.
  const auto screen = std::make_unique<Screen>();
  screen->EnterGraphicsScreen();
  DrawToolPanel(*screen);
  // The constants are inclusive coordinates while the size is worked out from width and height,
  // hence the + 1: 39 x 163 pixels. The buffer must have its full size before CaptureBlock fills
  // it.
  std::vector<std::uint8_t> block(ImageBlockBytes(kPanelBlockRight + 1, kPanelBlockBottom + 1));
  screen->CaptureBlock(0, 0, kPanelBlockRight, kPanelBlockBottom, block);
  return block;
}

std::vector<std::uint8_t> ToolsIcoFile() {
  const std::vector<std::uint8_t> block = ToolPanelBlock();
  // The size is cut to 16 bits here. The panel's 6,357 pixels, at one byte each, stay far below
  // 65,535, but a much larger panel would not.
  const auto header = EncodeBsvHeader(static_cast<std::uint16_t>(block.size()));
  std::vector<std::uint8_t> file(header.size() + block.size());
  // std::copy returns the position just after the header, which is where the block has to start.
  const auto data = std::copy(header.begin(), header.end(), file.begin());
  std::copy(block.begin(), block.end(), data);
  return file;
}

}  // namespace tintor
