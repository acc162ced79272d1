#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "format/colour_list.h"

namespace tintor {

// GIMP's palette file (.gpl), text:
//   GIMP Palette
//   Name: Sunset          (optional; so is "Columns: 16")
//   # a comment
//    255   0  64	Pink   (red green blue 0..255, then an optional colour name)
// Throws FormatError naming the line at fault; 1 to 256 colours.
ColourList DecodeGplFile(std::span<const std::uint8_t> bytes);

// The colours under the palette name given (control characters in it become blanks), LF line ends.
std::vector<std::uint8_t> EncodeGplFile(const ColourList& colours, std::string_view name);

}  // namespace tintor
