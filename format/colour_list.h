#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tintor {

// A colour as today's files and screens hold it: 8 bits a component.
struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb8&) const = default;
};

// The colours of a palette in its order: index i is colour i. A palette holds 1 to 256 of them.
using ColourList = std::vector<Rgb8>;
inline constexpr std::size_t kMaxPaletteColours = 256;

// Why the bytes given are no file of the format they were read as.
struct FormatError {
  std::string reason;
};

}  // namespace tintor
