#pragma once

#include "editor/editor.h"

namespace tintor {

// Save in the remembered SaveFormat: a dragged rectangle as a BSV file or MRG statements, or the palette.
Next RunSave(Editor& editor);

}  // namespace tintor
