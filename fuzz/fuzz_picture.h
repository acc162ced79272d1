// What a picture reader must give when it reads any bytes at all: a picture with every pixel there and a
// colour for every index, within the size the readers take; and a part read alone that holds what the
// whole picture holds there.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "format/picture.h"

inline void CheckPicture(const tintor::Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.Pixels() > tintor::kMaxPicturePixels) std::abort();
  if (!picture.Indexed()) {
    if (picture.colours.size() != picture.Pixels()) std::abort();
    return;
  }
  if (picture.indices.size() != picture.Pixels() || picture.palette.size() > tintor::kMaxPaletteColours)
    std::abort();
  for (const std::uint8_t index : picture.indices) {
    if (index >= picture.palette.size()) std::abort();
  }
}

// A part of at most 64 x 64 pixels from a quarter of the way in, small enough to read from any header.
inline tintor::PictureRegion SmallPartOf(tintor::PictureSize size) {
  return {size.width / 4, size.height / 4, std::clamp(size.width / 2, 1, 64),
          std::clamp(size.height / 2, 1, 64)};
}

// The part as read alone, beside the whole picture as read: the same pixels, and the same palette as far as
// the part's reaches (it grows only to the part's highest index).
inline void CheckPart(const tintor::Picture& whole, const tintor::Picture& part,
                      const tintor::PictureRegion& region) {
  CheckPicture(part);
  const tintor::Picture expected = tintor::PartOfPicture(whole, region);
  if (part.width != region.width || part.height != region.height || part.indices != expected.indices ||
      part.colours != expected.colours || part.palette.size() > whole.palette.size() ||
      !std::equal(part.palette.begin(), part.palette.end(), whole.palette.begin())) {
    std::abort();
  }
}
