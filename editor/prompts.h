#pragma once

#include <string>
#include <string_view>

#include "editor/editor.h"

namespace tintor {

// Prints one line in the prompt area.
void PrintLine(Editor& editor, std::string_view text);

// Waits until a key has come or the mouse buttons equal `buttons` exactly (reads the mouse, then a key,
// on every pass). Returns the key, or "" when the mouse ended the wait.
enum class WaitEnds { LeftButton, AnyButton };
std::string WaitForKeyOrClick(Editor& editor, WaitEnds ends);

}  // namespace tintor
