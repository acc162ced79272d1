#pragma once

#include "editor/editor.h"

namespace tintor {

// The rubber-band shapes: one figure per drag in CurrentColour, the right button takes the last one away.
Next RunOval(Editor& editor);
Next RunBox(Editor& editor);
Next RunCircle(Editor& editor);
Next RunLine(Editor& editor);

}  // namespace tintor
