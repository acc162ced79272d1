#include "format/pal_format.h"

#include <string>

#include "format/little_endian.h"
#include "format/palette_levels.h"

namespace tintor {

std::vector<std::uint8_t> EncodePalFile(const PaletteTable& table) {
  std::vector<std::uint8_t> bytes(kPalFileBytes, 0);
  for (std::size_t n = 0; n < table.size(); ++n) {
    WriteLe32(bytes, n * kPalRecordBytes, static_cast<std::uint32_t>(table[n]));
  }
  return bytes;
}

PaletteTable DecodePalFile(std::span<const std::uint8_t> bytes) {
  PaletteTable table{};
  for (std::size_t n = 0; n < table.size(); ++n) {
    std::array<std::uint8_t, 4> value{};
    for (std::size_t i = 0; i < value.size(); ++i) {
      const std::size_t at = n * kPalRecordBytes + i;
      if (at < bytes.size()) value[i] = bytes[at];
    }
    table[n] = static_cast<std::int32_t>(ReadLe32(value, 0));
  }
  return table;
}

ColourList ColoursOfTable(const PaletteTable& table) {
  constexpr std::int32_t kMaxLevel = 63;
  ColourList colours;
  for (std::size_t n = 0; n < table.size(); ++n) {
    const std::int32_t value = table[n];
    if (value == kPaletteUnchanged) {
      colours.push_back({});
      continue;
    }
    const std::int32_t red = value & 0xFF;
    const std::int32_t green = (value >> 8) & 0xFF;
    const std::int32_t blue = (value >> 16) & 0xFF;
    if (value < 0 || (value >> 24) != 0 || red > kMaxLevel || green > kMaxLevel || blue > kMaxLevel) {
      throw FormatError{"entry " + std::to_string(n) + " (" + std::to_string(value) +
                        ") is no colour of levels 0 to 63"};
    }
    colours.push_back({Scale6To8(static_cast<std::uint8_t>(red)), Scale6To8(static_cast<std::uint8_t>(green)),
                       Scale6To8(static_cast<std::uint8_t>(blue))});
  }
  return colours;
}

PaletteTable TableOfColours(const ColourList& colours) {
  PaletteTable table{};
  for (std::size_t n = 0; n < table.size() && n < colours.size(); ++n) {
    table[n] =
        PackPalette(Scale8To6(colours[n].red), Scale8To6(colours[n].green), Scale8To6(colours[n].blue));
  }
  return table;
}

}  // namespace tintor
