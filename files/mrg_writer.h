#pragma once

#include <optional>

#include "editor/editor.h"
#include "tools/rectangle_drag.h"

namespace tintor {

// A rectangle of the picture chosen by Save's drag: inside the clip rectangle in force, so every pixel of
// it can be read.
using SaveRectangle = DraggedRectangle;

// Writes the rectangle to MERGE.TMP as QuickBASIC statements, one per run of equal colour along each row
// ("PSET(" for a single pixel, "LINE (" for longer runs; colour-0 runs left out when RemoveBlack is "Y"),
// then asks for the file's name (in the windowed view) and gives MERGE.TMP that name, replacing a file
// already there. Returns nothing when the Save command goes on waiting for the next rectangle, or
// Next::DrawTool when the name was empty (MERGE.TMP then stays on disk).
std::optional<Next> RunMrgWriter(Editor& editor, const SaveRectangle& rectangle);

}  // namespace tintor
