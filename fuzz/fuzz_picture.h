// What a picture reader must give when it reads any bytes at all: a picture with every pixel there and a
// colour for every index, within the size the readers take.
#pragma once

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
