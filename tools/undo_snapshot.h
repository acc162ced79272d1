#pragma once

#include "editor/editor.h"

namespace tintor {

// The one level of undo, taken first by every tool that changes the picture (in the windowed view): the
// canvas to OOPS.BSV, the whole picture to OOPSF.BSV. Leaves the windowed view, no clip, and the canvas
// block in the BlockBuffer.
void UndoSnapshot(Editor& editor);

// The windowed view put back from the scratch files, with no clip and the pointer hidden: the panels
// from NOTFULL.BSV, the canvas from OOPS.BSV, then the swatch and the selector redrawn, since colour
// and page may have changed since the panels were saved. Leaves the canvas block of OOPS.BSV in the
// BlockBuffer.
void RestoreWindowedView(Editor& editor);

}  // namespace tintor
