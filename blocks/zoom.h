#pragma once

#include "editor/editor.h"

namespace tintor {

// Zoom: rounds of pixel editing. Each round places a 29 x 19 frame on the picture, shows the region at its
// own size in the canvas's top-left corner and five times enlarged below it, lets either button paint its
// cells (left in CurrentColour, right in colour 0), and on a left click on the small copy writes the region
// back where it came from. Left by a press on the panel side while a frame is being placed.
Next RunZoom(Editor& editor);

}  // namespace tintor
