#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "format/colour_list.h"

namespace tintor {

// A picture of today's files (a PNG, a GIF89a) as the page takes it in: the browser has decoded it into
// RGBA bytes, and it becomes a BSV file of one block and the PAL file of its colours, through the
// converter's own colour code. A picture of at most 256 colours keeps them exactly (as 6-bit levels in
// the PAL file); one of more has each pixel take its nearest colour of `palette_in_force`, the colours the
// editor shows, which the PAL file then holds.
struct UploadedPicture {
  std::vector<std::uint8_t> bsv;  // the whole file: header, then the block
  std::vector<std::uint8_t> pal;
  bool mapped = false;  // its colours were more than a palette holds
};

// Throws FormatError when the picture is no block (wider than 320 or taller than 200, or empty) or the
// bytes are not width x height RGBA pixels. Transparent pixels are laid over black.
UploadedPicture ConvertUploadedPicture(std::span<const std::uint8_t> rgba, int width, int height,
                                       const ColourList& palette_in_force);

}  // namespace tintor
