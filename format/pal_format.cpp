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

}  // namespace tintor
