#pragma once

#include "format/pal_format.h"

namespace tintor {

// The colours the VGA BIOS sets when it enters the 320x200 mode of 256 colours: the 16 EGA colours, 16
// greys, a wheel of 24 hues at three saturations and three brightnesses, and 8 blacks. A picture drawn in
// these colours looks the same in a QuickBASIC program that sets no palette of its own.
PaletteTable DefaultPalette();

}  // namespace tintor
