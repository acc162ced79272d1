#pragma once

#include "editor/editor.h"

namespace tintor {

// What the exit sequence leaves of the view scratch files: none, or FULL.BSV when it holds the picture
// that could be kept nowhere else.
enum class ScratchLeft { None, PictureInFullFile };

// Deletes the view scratch files (but the one `left` names) and MERGE.TMP (OOPS.BSV and OOPSF.BSV stay),
// and goes back to the text screen. It cannot fail on a scratch file: a missing one (after a failed start)
// or one that cannot be deleted is left, so the editor can always be left.
void ExitSequence(Editor& editor, ScratchLeft left = ScratchLeft::None);

}  // namespace tintor
