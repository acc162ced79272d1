#pragma once

#include "editor/editor.h"

namespace tintor {

// The one level of undo, taken first by every tool that changes the picture (in the windowed view): the
// canvas to OOPS.BSV, the whole picture to OOPSF.BSV. Leaves the windowed view, no clip, and the canvas
// block in the BlockBuffer.
void UndoSnapshot(Editor& editor);

Next RunUndo(Editor& editor);
Next RunEraseScreen(Editor& editor);

}  // namespace tintor
