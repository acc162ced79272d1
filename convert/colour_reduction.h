#pragma once

#include "format/palette_mapping.h"
#include "format/picture.h"

namespace tintor {

// A true-colour picture drawn in 256 colours that libimagequant chooses at the display's 6-bit levels (for
// one of more colours than that: WithItsOwnColours keeps the colours of one of fewer).
Picture ReduceColours(const Picture& picture, Dither dither);

}  // namespace tintor
