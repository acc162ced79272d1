#include "format/pal_format.h"

#include "format/little_endian.h"

namespace tintor {

std::vector<std::uint8_t> EncodePalFile(const PaletteTable& table) {
  std::vector<std::uint8_t> bytes(kPalFileBytes, 0);
  for (std::size_t n = 0; n < table.size(); ++n) {
    WriteLe32(bytes, n * kPalRecordBytes, static_cast<std::uint32_t>(table[n]));
  }
  return bytes;
}

std::int32_t PalRecordValue(std::span<const std::uint8_t> bytes, std::size_t index) {
  std::array<std::uint8_t, 4> value{};
  const std::size_t offset = index * kPalRecordBytes;
  for (std::size_t i = 0; i < value.size() && offset + i < bytes.size(); ++i) value[i] = bytes[offset + i];
  return static_cast<std::int32_t>(ReadLe32(value, 0));
}

PaletteTable DecodePalFile(std::span<const std::uint8_t> bytes) {
  PaletteTable table{};
  for (std::size_t n = 0; n < table.size(); ++n) table[n] = PalRecordValue(bytes, n);
  return table;
}

}  // namespace tintor
