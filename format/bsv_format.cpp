#include "format/bsv_format.h"

#include <algorithm>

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

std::size_t BsvBytesUsed(const BsvHeader& header, std::size_t buffer_bytes) {
  return header.length > buffer_bytes ? kBsvHeaderBytes : kBsvHeaderBytes + header.length;
}

BsvLoad LoadBsv(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer) {
  const std::optional<BsvHeader> header = DecodeBsvHeader(file);
  if (!header) return BsvLoad::ShortFile;
  if (header->length > buffer.size()) return BsvLoad::LongerThanBuffer;
  const std::span<const std::uint8_t> data =
      file.subspan(kBsvHeaderBytes, std::min<std::size_t>(header->length, file.size() - kBsvHeaderBytes));
  std::copy(data.begin(), data.end(), buffer.begin());
  return data.size() == header->length ? BsvLoad::Loaded : BsvLoad::ShortFile;
}

}  // namespace tintor
