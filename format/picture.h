#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/colour_list.h"

namespace tintor {

// The largest picture the readers of today's formats take in (8192 x 4096, say): enough for any picture a
// 320 x 200 block is cut from, and a bound on the memory a file's header can ask for.
inline constexpr std::size_t kMaxPicturePixels = std::size_t{1} << 25;

// A picture of today's files, row by row from the top. Indexed: one colour index a pixel and its palette
// (1 to 256 colours; every index has a colour). True colour: one colour a pixel and no palette.
struct Picture {
  int width = 0;
  int height = 0;
  ColourList palette;
  std::vector<std::uint8_t> indices;  // width x height, indexed pictures
  std::vector<Rgb8> colours;          // width x height, true-colour pictures

  bool Indexed() const { return !palette.empty(); }
  std::size_t Pixels() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

// Indices past the palette's end show black, as they would on a display: the palette grows to hold them.
inline void GiveEveryIndexAColour(Picture& picture) {
  if (picture.indices.empty()) return;
  const std::uint8_t highest = *std::max_element(picture.indices.begin(), picture.indices.end());
  if (picture.palette.size() <= highest) picture.palette.resize(std::size_t{highest} + 1);
}

}  // namespace tintor
