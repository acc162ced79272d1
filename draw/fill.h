#pragma once

#include "editor/editor.h"

namespace tintor {

// Paint colour, border colour, then areas to fill until the panel is clicked.
Next RunFill(Editor& editor);

}  // namespace tintor
