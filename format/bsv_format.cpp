/*
 * Builds and reads the 7-byte header and offers two readers of different strictness. LoadBsv
 * copies what it can into the caller's buffer and reports the outcome as a value; DecodeBsvBlock
 * copies no pixels and throws at the first check that fails. Both start from DecodeBsvHeader,
 * which tests only the size, so judging the marker and length is left to them.
 */
#include "format/bsv_format.h"

#include <algorithm>
#include <cstdio>
#include <string>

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

// Uses the same length test as LoadBsv: for a buffer of 64,004 bytes, a length of 64,004 gives
// 64,011, but 64,005 gives 7.
std::size_t BsvBytesUsed(const BsvHeader& header, std::size_t buffer_bytes) {
  return header.length > buffer_bytes ? kBsvHeaderBytes : kBsvHeaderBytes + header.length;
}

namespace {

std::string Hexadecimal(std::uint8_t byte) {
  char text[5] = {};
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

}  // namespace

BsvLoad LoadBsv(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer) {
  const std::optional<BsvHeader> header = DecodeBsvHeader(file);
  if (!header) return BsvLoad::ShortFile;
  if (header->length > buffer.size()) return BsvLoad::LongerThanBuffer;
  // The header was decoded, so the file has at least 7 bytes and the subtraction cannot wrap. A
  // 20-byte file whose header says 50 has 13 bytes copied and counts as short.
  const std::span<const std::uint8_t> data =
      file.subspan(kBsvHeaderBytes, std::min<std::size_t>(header->length, file.size() - kBsvHeaderBytes));
  std::copy(data.begin(), data.end(), buffer.begin());
  return data.size() == header->length ? BsvLoad::Loaded : BsvLoad::ShortFile;
}

ImageBlock DecodeBsvBlock(std::span<const std::uint8_t> file) {
  const std::optional<BsvHeader> header = DecodeBsvHeader(file);
  if (!header) throw FormatError{"the file is shorter than a BSV header (7 bytes)"};
  if (header->marker != kBsvMarker) {
    throw FormatError{"no BSV file: its first byte is " + Hexadecimal(header->marker) + ", not " +
                      Hexadecimal(kBsvMarker)};
  }
  if (header->length > kBlockBufferBytes)
    throw FormatError{"its header says more data than a picture block of 64,004 bytes"};
  const std::span<const std::uint8_t> data = file.subspan(kBsvHeaderBytes);
  if (data.size() < header->length) throw FormatError{"the file is shorter than its header says"};
  const std::optional<ImageBlockHeader> block = ReadImageBlockHeader(data);
  if (!block || !IsCaptureHeader(*block))
    throw FormatError{"holds no picture block (a width of 1 to 320 and a height of 1 to 200)"};
  // The width word counts 8 for each pixel, so 2,560 means 320 pixels.
  const int width = block->width_word / 8;
  const int height = block->height_word;
  const std::size_t block_bytes = ImageBlockBytes(width, height);
  if (header->length < block_bytes) {
    throw FormatError{"its header says " + std::to_string(header->length) +
                      " data bytes, fewer than its block of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels takes (" + std::to_string(block_bytes) + ")"};
  }
  // Bytes after the header's length are cut off here. The dereference relies on the checks above
  // having passed.
  return *ReadImageBlock(data.first(header->length));
}

}  // namespace tintor
