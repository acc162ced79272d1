#pragma once

#include <optional>

#include "editor/editor.h"

namespace tintor {

// A rectangle of the picture, inclusive of both corners, x1 <= x2 and y1 <= y2, inside the clip rectangle
// in force (so every pixel of it can be read).
struct SaveRectangle {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

// Writes the rectangle to MERGE.TMP as QuickBASIC statements, one per run of equal colour along each row
// ("PSET(" for a single pixel, "LINE (" for longer runs; colour-0 runs left out when RemoveBlack is "Y"),
// then asks for the file's name (in the windowed view) and gives MERGE.TMP that name, replacing a file
// already there. Returns nothing when the Save command goes on waiting for the next rectangle, or
// Next::DrawTool when the name was empty (MERGE.TMP then stays on disk).
std::optional<Next> RunMrgWriter(Editor& editor, const SaveRectangle& rectangle);

}  // namespace tintor
