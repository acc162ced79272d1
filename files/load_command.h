#pragma once

#include "editor/editor.h"

namespace tintor {

// Load a BSV picture (pasted with PSET or XOR, at the top-left or in the canvas box), a palette or a GIF
// picture.
Next RunLoad(Editor& editor);

}  // namespace tintor
