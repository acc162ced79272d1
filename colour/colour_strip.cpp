#include "colour/colour_strip.h"

namespace tintor {

namespace {

constexpr int kWhite = 15;

void DrawStripOutline(Screen& screen) {
  screen.DrawBox(60, 144, 212, 182, kWhite);
  screen.DrawLine(60, 163, 212, 163, kWhite);
  for (int x = 60; x <= 212; x += 19) screen.DrawLine(x, 145, x, 181, kWhite);
}

void FillCells(Screen& screen, int page) {
  const int first = 16 * page;
  for (int k = 0; k < 8; ++k) screen.FloodFill(61 + 19 * k, 145, first + k, kWhite);
  for (int k = 0; k < 7; ++k) screen.FloodFill(61 + 19 * k, 164, first + 8 + k, kWhite);
  // The last cell is filled as a box: on page 0 its colour is the border colour of the fills.
  screen.FillBox(194, 164, 211, 181, first + 15);
}

}  // namespace

void DrawArrowColumn(Screen& screen, int x) {
  screen.DrawBox(x, 144, x + 10, 182, kWhite);
  screen.DrawLine(x, 163, x + 10, 163, kWhite);
  // The upper arrow, pointing up.
  screen.DrawLine(x + 5, 147, x + 5, 160, kWhite);
  screen.DrawLine(x + 4, 148, x + 6, 148, kWhite);
  screen.DrawLine(x + 3, 149, x + 7, 149, kWhite);
  screen.DrawLine(x + 2, 150, x + 8, 150, kWhite);
  // The lower arrow, pointing down.
  screen.DrawLine(x + 5, 166, x + 5, 179, kWhite);
  screen.DrawLine(x + 2, 176, x + 8, 176, kWhite);
  screen.DrawLine(x + 3, 177, x + 7, 177, kWhite);
  screen.DrawLine(x + 4, 178, x + 6, 178, kWhite);
}

void DrawColourSelector(Editor& editor) {
  editor.HidePointer();
  Screen& screen = editor.screen();
  DrawArrowColumn(screen, 50);
  DrawStripOutline(screen);
  FillCells(screen, editor.PaletteStripPage);
  editor.ShowPointer();
}

void DrawColourSwatch(Editor& editor) {
  editor.screen().FillBox(layout::kSwatchX1, layout::kSwatchY1, layout::kSwatchX2, layout::kSwatchY2,
                          editor.CurrentColour);
}

}  // namespace tintor
