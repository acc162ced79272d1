#pragma once

#include "editor/editor.h"

namespace tintor {

// A column 10 pixels wide at x, from y 144 to 182, split at y 163, with an up and a down arrow: the
// selector's page arrows, and each control of the palette editor.
void DrawArrowColumn(Screen& screen, int x);

// The colour selector: page arrows and a strip of the 16 colours of PaletteStripPage.
void DrawColourSelector(Editor& editor);
// Turns the page by the y of the last MouseState (upper arrow back, lower arrow on, wrapping 0 <-> 15;
// y = 163 neither), then redraws the selector.
void PageStep(Editor& editor);

// Who picks: from the main loop the clip stays off afterwards; a running tool gets its canvas clip back.
enum class PickCaller { MainLoop, Tool };
// CurrentColour := the pixel under the pointer (a divider gives 15), the swatch redrawn; with the right
// button alone the palette editor opens on that colour.
void ColourPick(Editor& editor, PickCaller caller);
// The ColourSwatch filled with CurrentColour.
void DrawColourSwatch(Editor& editor);

}  // namespace tintor
