#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "format/colour_list.h"
#include "format/picture.h"

namespace tintor {

// The width and height a PNG file's header gives, read by libpng. Throws FormatError with libpng's reason.
PictureSize PngPictureSize(std::span<const std::uint8_t> bytes);

// A PNG file of any colour type and bit depth, read by libpng: the part of it that `part` picks, or all of
// it. Rows are decoded down to the part's last and only the part is kept (an interlaced picture's passes
// but the last go through every row). A palette picture
// keeps its indices and palette, and a grey one of up to 8 bits its sample values as indices into its grey
// levels; every other one is true colour, 16-bit levels scaled to 8, alpha laid over black. Throws
// FormatError with libpng's reason, or as KeptRegion does.
Picture DecodePngFile(std::span<const std::uint8_t> bytes, const std::optional<PictureRegion>& part = {});

// An indexed PNG (1, 2, 4 or 8 bits a pixel, as few as the palette needs) of width x height indices, with
// the palette (1 to 256 colours) in its order.
std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const ColourList& palette);
// An RGB PNG of width x height pixels of three bytes.
std::vector<std::uint8_t> EncodeRgbPng(int width, int height, std::span<const std::uint8_t> rgb);

}  // namespace tintor
