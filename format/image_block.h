#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tintor {

// A captured rectangle of pixels in the layout QuickBASIC's GET/PUT use in SCREEN 13:
//   width word (pixels x 8, little-endian), height word, then one colour index per pixel, row by row.
inline constexpr std::size_t kImageBlockHeaderBytes = 4;
inline constexpr int kMaxBlockWidth = 320;
inline constexpr int kMaxBlockHeight = 200;

// The one shared 64,004-byte buffer (16,001 four-byte cells): exactly a whole-screen block.
inline constexpr std::size_t kBlockBufferBytes = 64004;
using BlockBuffer = std::array<std::uint8_t, kBlockBufferBytes>;

constexpr std::size_t ImageBlockBytes(int width, int height) {
  return kImageBlockHeaderBytes + static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The size fields of a block as they stand in a buffer, before any check.
struct ImageBlockHeader {
  std::uint16_t width_word = 0;
  std::uint16_t height_word = 0;
};

// A block whose header a paste can trust: width word a non-zero multiple of 8 up to 2,560, height 1..200,
// and all its pixel bytes inside the buffer.
struct ImageBlock {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> pixels;  // width x height bytes, top row first

  std::uint8_t At(int column, int row) const {
    return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(column)];
  }
};

// Reads the two header words; nothing when the buffer holds fewer than 4 bytes.
std::optional<ImageBlockHeader> ReadImageBlockHeader(std::span<const std::uint8_t> buffer);

// Whether a capture can make the header: width word a non-zero multiple of 8 up to 2,560, height 1..200.
bool IsCaptureHeader(const ImageBlockHeader& header);

// The block held at the start of the buffer, or nothing when its header is not one a capture can make
// or its pixels would run past the end of the buffer.
std::optional<ImageBlock> ReadImageBlock(std::span<const std::uint8_t> buffer);

// Writes the header of a width x height block at the start of the buffer (which must hold 4 bytes).
void WriteImageBlockHeader(std::span<std::uint8_t> buffer, int width, int height);

}  // namespace tintor
