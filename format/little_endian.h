#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tintor {

// The one place where multi-byte numbers of the file formats are read and written.
inline std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// One load where the machine is little-endian itself: the GIF decoder reads every code so.
inline std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  } else {
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
  }
}

inline void WriteLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// One store where the machine is little-endian itself: the GIF decoder writes short strings so.
inline void WriteLe64(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  } else {
    for (std::size_t i = 0; i < 8; ++i)
      bytes[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
  }
}

}  // namespace tintor
