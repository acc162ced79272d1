#pragma once

#include <optional>

#include "editor/editor.h"

namespace tintor {

// The sixteen tool cells, column by column.
enum class Tool {
  Exit,
  Oval,
  Box,
  EraseScreen,
  Load,
  Undo,
  Airbrush,
  Mirror,
  Draw,
  Circle,
  Line,
  Fill,
  Save,
  Eraser,
  CutAndPaste,
  Zoom
};

// The cell under a pointer position (strict bounds; boundary rows and columns belong to no cell).
std::optional<Tool> CellAt(double px, int py);

// Clears the tool highlights, polls for a left or right press, picks colours and turns pages, and runs the
// tool of the cell pressed. Returns where the tool sends control.
Next MainLoopEntry(Editor& editor);

}  // namespace tintor
