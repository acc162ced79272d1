#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tintor {

// Packed palette value: red + 256 * green + 65536 * blue, components 0..63; -1 leaves an entry unchanged.
using PaletteTable = std::array<std::int32_t, 256>;
inline constexpr std::int32_t kPaletteUnchanged = -1;

constexpr std::int32_t PackPalette(int red, int green, int blue) {
  return red + 256 * green + 65536 * blue;
}

// A palette file: 256 records of 128 bytes, entry n as a signed 32-bit little-endian value at n * 128. The
// last record ends after its value, so a new file is 255 * 128 + 4 bytes long.
inline constexpr std::size_t kPalRecordBytes = 128;
inline constexpr std::size_t kPalFileBytes = 255 * kPalRecordBytes + 4;

// The table laid out as a new palette file, filler bytes zero.
std::vector<std::uint8_t> EncodePalFile(const PaletteTable& table);

}  // namespace tintor
