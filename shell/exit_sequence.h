#pragma once

#include "editor/editor.h"

namespace tintor {

// Deletes the view scratch files and MERGE.TMP (OOPS.BSV and OOPSF.BSV stay), and goes back to the text
// screen. It cannot fail on a scratch file: a missing one (after a failed start) or one that cannot be
// deleted is left, so the editor can always be left.
void ExitSequence(Editor& editor);

// Before the exit sequence of a program ended from outside (the window closed, a signal): when the picture
// or the colours differ from what the user last had on disk, the whole picture goes to LASTPIC.BSV (a
// 320 x 200 block, as Load and BLOAD take it) and the colours in force to LASTPIC.PAL. A file error is
// thrown as any other.
void KeepUnsavedWork(Editor& editor);

}  // namespace tintor
