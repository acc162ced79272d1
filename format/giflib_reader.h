#pragma once

#include <cstdint>
#include <span>

#include "format/picture.h"

namespace tintor {

// The first picture of a GIF87a or GIF89a file of any size, read by giflib: the logical screen (widened to
// hold the first frame where the frame reaches past it) in the background colour, the frame placed on it
// (interlaced or not), the frame's own colour table or else the file's. Indices keep their values; one
// past the colour table shows black. Throws FormatError with giflib's reason, for a file with no picture
// or no colour table, and when the picture has more than kMaxPicturePixels.
Picture DecodeGifWithGiflib(std::span<const std::uint8_t> bytes);

}  // namespace tintor
