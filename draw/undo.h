#pragma once

#include "editor/editor.h"

namespace tintor {

// Undo puts back the picture of the last UndoSnapshot (tools/undo_snapshot.h); Erase Screen takes one and
// clears the whole picture. Both ask for a click on the confirm box first.
Next RunUndo(Editor& editor);
Next RunEraseScreen(Editor& editor);

}  // namespace tintor
