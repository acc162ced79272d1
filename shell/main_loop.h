#pragma once

#include "data/panel_cells.h"
#include "editor/editor.h"

namespace tintor {

// Clears the tool highlights, polls for a left or right press, picks colours and turns pages, and runs the
// tool of the cell pressed. Returns where the tool sends control.
Next MainLoopEntry(Editor& editor);

}  // namespace tintor
