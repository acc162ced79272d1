#pragma once

#include "editor/editor.h"

namespace tintor {

// The Load command's key G: a GIF87a picture drawn over the picture from its top-left pixel, its colours
// made the palette, then the offer to keep them as a PAL file.
Next LoadGif(Editor& editor);

}  // namespace tintor
