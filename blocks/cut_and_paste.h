#pragma once

#include "editor/editor.h"

namespace tintor {

// Cut & Paste: a dragged rectangle becomes the cut block, which then flashes under the pointer wherever it
// fits and is stamped at each left click with the PutAction PasteMode names; the right button takes the
// last stamp away.
Next RunCutAndPaste(Editor& editor);

// The right button's question before the tool: the PutAction, into PasteMode as typed.
void AskPasteMode(Editor& editor);

}  // namespace tintor
