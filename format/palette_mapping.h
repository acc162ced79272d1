#pragma once

#include <optional>

#include "format/colour_list.h"
#include "format/picture.h"

namespace tintor {

// Floyd-Steinberg error diffusion, or each pixel to its nearest colour alone.
enum class Dither { Off, On };

// A true-colour picture with its own colours as its palette (in the order they first appear, row by row),
// when it has no more than a palette holds.
std::optional<Picture> WithItsOwnColours(const Picture& picture);

// Any picture drawn in the palette's colours: each pixel the palette's nearest colour (the first of equals).
Picture MapToPalette(const Picture& picture, const ColourList& palette, Dither dither);

}  // namespace tintor
