#pragma once

#include "editor/editor.h"

namespace tintor {

// Save in the remembered SaveFormat: a dragged rectangle as a BSV file or MRG statements, or the palette.
Next RunSave(Editor& editor);

// The right button's question before the command: the format into SaveFormat, and for MRG whether to leave
// black out (RemoveBlack), each as typed.
void AskSaveFormat(Editor& editor);

}  // namespace tintor
