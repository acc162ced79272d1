#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "format/colour_list.h"

namespace tintor {

// The most pixels the readers of today's formats keep of a picture (8192 x 4096, say): enough for any
// picture a 320 x 200 block is cut from, and a bound on the memory a file's header can ask for. A larger
// picture is read in part.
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

// The width and height a picture file's header gives, known before any pixel is read.
struct PictureSize {
  int width = 0;
  int height = 0;
};

// A part of a picture, in its pixels: top-left corner and size.
struct PictureRegion {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  std::size_t Pixels() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

// What a reader keeps of a picture of `size`: the part asked for, or all of it. Throws FormatError when the
// part is empty or reaches past the picture, and when what is kept has more than kMaxPicturePixels.
PictureRegion KeptRegion(PictureSize size, const std::optional<PictureRegion>& part);

// The part of a picture (which must lie inside it), with the picture's palette.
Picture PartOfPicture(const Picture& picture, const PictureRegion& part);

// Indices past the palette's end show black, as they would on a display: the palette grows to hold them.
inline void GiveEveryIndexAColour(Picture& picture) {
  if (picture.indices.empty()) return;
  const std::uint8_t highest = *std::max_element(picture.indices.begin(), picture.indices.end());
  if (picture.palette.size() <= highest) picture.palette.resize(std::size_t{highest} + 1);
}

}  // namespace tintor
