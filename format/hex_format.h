#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "format/colour_list.h"

namespace tintor {

// A plain list of colours (.hex), one RRGGBB a line in hexadecimal digits of either case, a "#" before it
// allowed; blank lines are skipped. Throws FormatError naming the line at fault; 1 to 256 colours.
ColourList DecodeHexFile(std::span<const std::uint8_t> bytes);
// Lower-case digits, no "#", LF line ends.
std::vector<std::uint8_t> EncodeHexFile(const ColourList& colours);

}  // namespace tintor
