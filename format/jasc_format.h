#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "format/colour_list.h"

namespace tintor {

// Paint Shop Pro's palette (the JASC-PAL text form of a .pal file), CR LF line ends:
//   JASC-PAL
//   0100                 (the version)
//   16                   (the number of colours, 1..256)
//   255 0 64             (that many lines: red green blue, 0..255)
// Throws FormatError naming the line at fault.
ColourList DecodeJascFile(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeJascFile(const ColourList& colours);

// Whether the bytes start as a JASC palette does (a .pal file may be this or the editor's records).
bool LooksLikeJascFile(std::span<const std::uint8_t> bytes);

}  // namespace tintor
