#pragma once

#include "editor/editor.h"

namespace tintor {

// The RED/GREEN/BLUE editor of the CurrentColour's palette entry, in place of the colour selector, until a
// click on the ColourSwatch closes it: left keeps the edited colour, right resets it from DEFAULT.PAL.
// Returns once no button is down, so that the closing press reaches no caller, with no clip in force and
// the pointer's hide/show count as it was on entry.
void RunPaletteEditor(Editor& editor);

}  // namespace tintor
