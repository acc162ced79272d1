/*
 * Converts a 256-entry palette table to and from palette file bytes, and to and from 8-bit
 * colours. Decoding refuses nothing: a file cut short or holding odd values still fills a table,
 * and a bad entry surfaces only when ColoursOfTable checks it. Levels 0 to 63 survive the trip to
 * 8 bits and back, but an entry of -1 comes back as 0.
 */
#include "format/pal_format.h"

#include <algorithm>
#include <string>

#include "format/little_endian.h"
#include "format/palette_levels.h"

namespace tintor {

std::vector<std::uint8_t> EncodePalFile(const PaletteTable& table) {
  std::vector<std::uint8_t> bytes(kPalFileBytes, 0);
  for (std::size_t n = 0; n < table.size(); ++n) {
    // The cast keeps the bit pattern, so -1 is stored as four 0xFF bytes.
    WriteLe32(bytes, n * kPalRecordBytes, static_cast<std::uint32_t>(table[n]));
  }
  return bytes;
}

std::int32_t PalRecordValue(std::span<const std::uint8_t> bytes, std::size_t index) {
  const std::size_t offset = index * kPalRecordBytes;
  if (offset >= bytes.size()) return 0;
  // The check above leaves offset below the size, so this subtraction cannot wrap.
  if (bytes.size() - offset >= 4) return static_cast<std::int32_t>(ReadLe32(bytes, offset));
  // The file ends inside the value: its missing bytes read as 0.
  std::array<std::uint8_t, 4> value{};
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(), value.begin());
  return static_cast<std::int32_t>(ReadLe32(value, 0));
}

PaletteTable DecodePalFile(std::span<const std::uint8_t> bytes) {
  // Entries whose record starts past the end of the bytes stay 0.
  PaletteTable table{};
  // Rounding up counts a record that is only begun: 130 bytes give (130 + 127) / 128 = 2 records,
  // the second read from its two bytes.
  const std::size_t records = std::min(table.size(), (bytes.size() + kPalRecordBytes - 1) / kPalRecordBytes);
  for (std::size_t n = 0; n < records; ++n) table[n] = PalRecordValue(bytes, n);
  return table;
}

ColourList ColoursOfTable(const PaletteTable& table) {
  constexpr std::int32_t kMaxLevel = 63;
  ColourList colours;
  for (std::size_t n = 0; n < table.size(); ++n) {
    const std::int32_t value = table[n];
    // Tested before the range check below, which would refuse -1 as negative.
    if (value == kPaletteUnchanged) {
      colours.push_back({});
      continue;
    }
    const std::int32_t red = value & 0xFF;
    const std::int32_t green = (value >> 8) & 0xFF;
    const std::int32_t blue = (value >> 16) & 0xFF;
    // The top byte needs its own test: 0x01000000 has three levels of 0 and would otherwise pass
    // as black.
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
