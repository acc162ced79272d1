#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "format/colour_list.h"
#include "format/image_block.h"

namespace tintor {

// The BSAVE memory-image file of QuickBASIC: a 7-byte header, then the saved bytes.
//   0: marker 0xFD, 1: segment (2 bytes), 3: offset (2 bytes), 5: length n (2 bytes), 7: n data bytes.
inline constexpr std::size_t kBsvHeaderBytes = 7;
inline constexpr std::uint8_t kBsvMarker = 0xFD;
// The segment and offset fields say where the data was saved from. Nothing reads them back (a loader gives
// its own address); these are the values a QuickBASIC BSAVE of an array at the start of the data segment
// would carry.
inline constexpr std::uint16_t kBsvSegment = 0x9C40;
inline constexpr std::uint16_t kBsvOffset = 0x0000;

struct BsvHeader {
  std::uint8_t marker = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::uint16_t length = 0;
};

// The 7 header bytes for n data bytes.
std::array<std::uint8_t, kBsvHeaderBytes> EncodeBsvHeader(std::uint16_t length);

// The header at the start of the bytes, or nothing when fewer than 7 bytes are there.
std::optional<BsvHeader> DecodeBsvHeader(std::span<const std::uint8_t> bytes);

// What loading a BSV file's bytes into a buffer came to.
enum class BsvLoad {
  Loaded,            // the header's length of data bytes is in the buffer
  ShortFile,         // fewer than 7 header bytes (the buffer is untouched), or fewer data bytes than the
                     // header says (those that are there are in the buffer)
  LongerThanBuffer,  // the header says more than the buffer holds; nothing was copied
};

// The most bytes of a file LoadBsv can use with a buffer of `buffer_bytes`: the header and as many data
// bytes as the header says, when the buffer holds them; only the header otherwise.
std::size_t BsvBytesUsed(const BsvHeader& header, std::size_t buffer_bytes);

// Copies the data of a BSV file (its bytes, or the first of them) to the start of the buffer. The marker
// is not checked and the segment and offset are not used: a loader gives its own address.
BsvLoad LoadBsv(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer);

// The picture block that a BSV file's bytes hold, for a reader that takes in nothing but a whole one (the
// editor's Load takes whatever LoadBsv leaves in its buffer): the marker, a length that the block buffer
// holds and that the file's bytes and the block's pixels fill, a block header a capture can make. Throws
// FormatError saying which fails. The pixels lie in `file`.
ImageBlock DecodeBsvBlock(std::span<const std::uint8_t> file);

}  // namespace tintor
