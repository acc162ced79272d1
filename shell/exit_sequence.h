#pragma once

#include "editor/editor.h"

namespace tintor {

// Deletes the view scratch files and MERGE.TMP (OOPS.BSV and OOPSF.BSV stay), and goes back to the text
// screen. It cannot fail on a scratch file: a missing one (after a failed start) or one that cannot be
// deleted is left, so the editor can always be left.
void ExitSequence(Editor& editor);

}  // namespace tintor
