#pragma once

#include "editor/editor.h"

namespace tintor {

// Brings the windowed view back when needed, shows the message, waits for a key or a left click, and
// leaves the editor ready for the main loop: windowed view, pointer shown, no clip, empty prompt area.
void ErrorHandler(Editor& editor, int error_number);

}  // namespace tintor
