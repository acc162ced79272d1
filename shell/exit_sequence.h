#pragma once

#include "editor/editor.h"

namespace tintor {

// Deletes the view scratch files and MERGE.TMP (OOPS.BSV and OOPSF.BSV stay), and goes back to the text
// screen. A scratch file that is missing is skipped, so the editor can be left even after a failed start.
void ExitSequence(Editor& editor);

}  // namespace tintor
