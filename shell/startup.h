#pragma once

#include "editor/editor.h"

namespace tintor {

// On the text screen as the program finds it: the welcome lines, then a key (discarded).
void ShowWelcome(Editor& editor);
// From the mouse reset to the crosshair pointer: the graphics screen, DEFAULT.PAL, the blank picture in
// FULL.BSV, the panels, the selector and the canvas frame, NOTFULL.BSV and NFULL.BSV.
void StartUp(Editor& editor);

}  // namespace tintor
