#pragma once

#include "format/colour_list.h"
#include "format/picture.h"

namespace tintor {

// Floyd-Steinberg error diffusion, or each pixel to its nearest colour alone.
enum class Dither { Off, On };

// A true-colour picture as an indexed one: its own colours when it has at most 256 (in the order they first
// appear, row by row), else 256 chosen by libimagequant at the display's 6-bit levels.
Picture ReduceColours(const Picture& picture, Dither dither);

// Any picture drawn in the palette's colours: each pixel the palette's nearest colour (the first of equals).
Picture MapToPalette(const Picture& picture, const ColourList& palette, Dither dither);

}  // namespace tintor
