#pragma once

#include "editor/editor.h"

namespace tintor {

// What the colour selector and the palette editor draw alike: the arrow columns, the strip and the swatch.

// A column 10 pixels wide at x, from y 144 to 182, split at y 163, with an up and a down arrow: the
// selector's page arrows, and each control of the palette editor.
void DrawArrowColumn(Screen& screen, int x);

// The colour selector: page arrows and a strip of the 16 colours of PaletteStripPage.
void DrawColourSelector(Editor& editor);
// The ColourSwatch filled with CurrentColour.
void DrawColourSwatch(Editor& editor);

}  // namespace tintor
