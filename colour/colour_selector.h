#pragma once

#include "colour/colour_strip.h"
#include "editor/editor.h"

namespace tintor {

// Turns the page by the y of the last MouseState (upper arrow back, lower arrow on, wrapping 0 <-> 15;
// y = 163 neither), then redraws the selector.
void PageStep(Editor& editor);

// Who picks: from the main loop the clip stays off afterwards; a running tool gets its canvas clip back.
enum class PickCaller { MainLoop, Tool };
// CurrentColour := the pixel under the pointer (a divider gives 15), the swatch redrawn; with the right
// button alone the palette editor opens on that colour.
void ColourPick(Editor& editor, PickCaller caller);

}  // namespace tintor
