/*
 * Reads, checks and writes the four-byte header in front of a captured block of pixels.
 * ReadImageBlock returns a block only after the header could be read, is one a capture can make,
 * and its pixels fit the buffer. The writer checks nothing, so its caller must keep the sizes in
 * range.
 */
#include "format/image_block.h"

#include "format/little_endian.h"

namespace tintor {

namespace {

// The largest width word a capture of the 320-pixel screen can make.
constexpr std::uint16_t kMaxWidthWord = kMaxBlockWidth * 8;

}  // namespace

std::optional<ImageBlockHeader> ReadImageBlockHeader(std::span<const std::uint8_t> buffer) {
  if (buffer.size() < kImageBlockHeaderBytes) return std::nullopt;
  return ImageBlockHeader{ReadLe16(buffer, 0), ReadLe16(buffer, 2)};
}

bool IsCaptureHeader(const ImageBlockHeader& header) {
  return header.width_word != 0 && header.width_word % 8 == 0 && header.width_word <= kMaxWidthWord &&
         header.height_word != 0 && header.height_word <= kMaxBlockHeight;
}

std::optional<ImageBlock> ReadImageBlock(std::span<const std::uint8_t> buffer) {
  const std::optional<ImageBlockHeader> header = ReadImageBlockHeader(buffer);
  if (!header || !IsCaptureHeader(*header)) return std::nullopt;
  const int width = header->width_word / 8;
  const int height = header->height_word;
  const std::size_t pixel_bytes = ImageBlockBytes(width, height) - kImageBlockHeaderBytes;
  // The header was read, so the buffer holds at least 4 bytes and the subtraction cannot wrap.
  if (buffer.size() - kImageBlockHeaderBytes < pixel_bytes) return std::nullopt;
  // The pixels are a view, valid only while the buffer's storage lives.
  return ImageBlock{width, height, buffer.subspan(kImageBlockHeaderBytes, pixel_bytes)};
}

void WriteImageBlockHeader(std::span<std::uint8_t> buffer, int width, int height) {
  WriteLe16(buffer, 0, static_cast<std::uint16_t>(width * 8));
  WriteLe16(buffer, 2, static_cast<std::uint16_t>(height));
}

}  // namespace tintor
