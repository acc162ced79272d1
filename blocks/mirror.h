#pragma once

#include "editor/editor.h"

namespace tintor {

// Mirror in the direction MirrorMode names ("V" or "v" top to bottom, any other text left to right; the
// empty text ends the tool at once): each left drag chooses a rectangle that is mirrored when the button
// comes up; the right button puts back the picture as it was before the latest mirroring.
Next RunMirror(Editor& editor);

// The right button's question before the tool: the direction, into MirrorMode as typed.
void AskMirrorMode(Editor& editor);

}  // namespace tintor
