#pragma once

#include "convert/palette_mapping.h"
#include "format/picture.h"

namespace tintor {

// A true-colour picture as an indexed one: its own colours when it has at most 256 (in the order they first
// appear, row by row), else 256 chosen by libimagequant at the display's 6-bit levels.
Picture ReduceColours(const Picture& picture, Dither dither);

}  // namespace tintor
