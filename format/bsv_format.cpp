#include "format/bsv_format.h"

#include "format/little_endian.h"

namespace tintor {

std::array<std::uint8_t, kBsvHeaderBytes> EncodeBsvHeader(std::uint16_t length) {
  std::array<std::uint8_t, kBsvHeaderBytes> header{};
  header[0] = kBsvMarker;
  WriteLe16(header, 1, kBsvSegment);
  WriteLe16(header, 3, kBsvOffset);
  WriteLe16(header, 5, length);
  return header;
}

std::optional<BsvHeader> DecodeBsvHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kBsvHeaderBytes) return std::nullopt;
  return BsvHeader{bytes[0], ReadLe16(bytes, 1), ReadLe16(bytes, 3), ReadLe16(bytes, 5)};
}

}  // namespace tintor
