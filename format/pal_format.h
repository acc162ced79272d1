#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "format/colour_list.h"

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

// Entry `index` (0..255) of a palette file of which `bytes` are the first: the 4 bytes at index * 128,
// those past the end of the bytes read as 0 (a short file gives black entries, not an error).
std::int32_t PalRecordValue(std::span<const std::uint8_t> bytes, std::size_t index);
// All 256 entries.
PaletteTable DecodePalFile(std::span<const std::uint8_t> bytes);

// A table's colours at 8 bits (each level scaled exactly, 63 -> 255); an entry of -1, which leaves a colour
// as it was, gives black. Throws FormatError for an entry that is no colour of 6-bit levels.
ColourList ColoursOfTable(const PaletteTable& table);
// Colours at 8 bits as a table (each level to 6 bits, as a GIF colour table is taken in); entries past the
// colours given are black.
PaletteTable TableOfColours(const ColourList& colours);

}  // namespace tintor
