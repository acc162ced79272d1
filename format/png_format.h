#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "format/colour_list.h"
#include "format/picture.h"

namespace tintor {

// A PNG file of any colour type and bit depth, read by libpng. A palette picture keeps its indices and
// palette, and a grey one of up to 8 bits its sample values as indices into its grey levels; every other
// one is true colour, 16-bit levels scaled to 8, alpha laid over black. Throws FormatError with libpng's
// reason, or when the picture has more than kMaxPicturePixels.
Picture DecodePngFile(std::span<const std::uint8_t> bytes);

// An indexed PNG (1, 2, 4 or 8 bits a pixel, as few as the palette needs) of width x height indices, with
// the palette (1 to 256 colours) in its order.
std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const ColourList& palette);
// An RGB PNG of width x height pixels of three bytes.
std::vector<std::uint8_t> EncodeRgbPng(int width, int height, std::span<const std::uint8_t> rgb);

}  // namespace tintor
