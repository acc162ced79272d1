#pragma once

#include "format/palette_mapping.h"
#include "format/picture.h"

namespace tintor {

// A true-colour picture drawn in 256 colours that libimagequant chooses at the display's 6-bit levels (for
// one of more colours than that: WithItsOwnColours keeps the colours of one of fewer): each pixel the
// nearest of them (by the squares of the level differences, the first of equals), drawn on `threads`
// threads or, when 0, on as many as pay for the picture's size, with the same result on any number; or
// dithered by libimagequant.
Picture ReduceColours(const Picture& picture, Dither dither, unsigned threads = 0);

}  // namespace tintor
