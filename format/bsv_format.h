#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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

}  // namespace tintor
