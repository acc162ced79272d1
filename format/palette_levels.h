#pragma once

#include <cstdint>

namespace tintor {

// The display's colour levels are 6 bits (0..63); today's files and screens use 8 (0..255).

// 6-bit level to 8 bits, exactly at both ends (0 -> 0, 63 -> 255) and to the nearest level between.
constexpr std::uint8_t Scale6To8(std::uint8_t c) {
  return static_cast<std::uint8_t>((c * 255 + 31) / 63);
}

// 8-bit level to 6 bits as a GIF colour table is taken in: the level divided by 4, rounded down.
constexpr std::uint8_t Scale8To6(std::uint8_t c) {
  return static_cast<std::uint8_t>(c / 4);
}

}  // namespace tintor
