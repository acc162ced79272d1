#pragma once

#include "editor/editor.h"

namespace tintor {

// Draw (round or checkerboard brush), Airbrush and Eraser. Draw is also entered directly, with no
// highlight, by the commands that end in it.
Next RunDraw(Editor& editor);
Next RunAirbrush(Editor& editor);
Next RunEraser(Editor& editor);
// Sets the brush size and kind, then goes on to Draw (returns Next::DrawTool).
Next RunSizePicker(Editor& editor);

}  // namespace tintor
