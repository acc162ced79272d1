#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "format/picture.h"

namespace tintor {

// The size of the first picture of a GIF87a or GIF89a file, read by giflib: its logical screen, widened to
// hold the first frame where the frame reaches past it. Throws FormatError with giflib's reason, and for a
// file with no picture.
PictureSize GifPictureSizeWithGiflib(std::span<const std::uint8_t> bytes);

// That first picture, of any size, or the part of it that `part` picks: the screen in the background
// colour, the frame placed on it (interlaced or not), the frame's own colour table or else the file's. The
// frame's rows are decoded down to the last one kept, and only the part is kept. Indices keep their values;
// one past the colour table shows black. Throws FormatError with giflib's reason, for a file with no
// picture or no colour table, and as KeptRegion does.
Picture DecodeGifWithGiflib(std::span<const std::uint8_t> bytes,
                            const std::optional<PictureRegion>& part = {});

}  // namespace tintor
