#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace tintor {

// A palette file: 256 records of 128 bytes, entry n as a signed 32-bit little-endian value at n * 128. The
// last record ends after its value, so a new file is 255 * 128 + 4 bytes long.
inline constexpr std::size_t kPalRecordBytes = 128;
inline constexpr std::size_t kPalFileBytes = 255 * kPalRecordBytes + 4;

// The colours the VGA BIOS sets when it enters the 320x200 mode of 256 colours: the 16 EGA colours, 16
// greys, a wheel of 24 hues at three saturations and three brightnesses, and 8 blacks. A picture drawn in
// these colours looks the same in a QuickBASIC program that sets no palette of its own.
PaletteTable DefaultPalette();

// The table laid out as a new palette file, filler bytes zero.
std::vector<std::uint8_t> EncodePalFile(const PaletteTable& table);

}  // namespace tintor
