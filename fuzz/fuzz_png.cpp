// PNG files of any bytes through libpng: refused with a reason, or a picture whose pixels are all there and
// whose indices all have a colour; an indexed one is written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "format/png_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tintor::Picture picture;
  try {
    picture = tintor::DecodePngFile(std::span(data, size));
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
    return 0;
  }
  if (picture.width <= 0 || picture.height <= 0 || picture.Pixels() > tintor::kMaxPicturePixels) std::abort();
  if (!picture.Indexed()) {
    if (picture.colours.size() != picture.Pixels()) std::abort();
    return 0;
  }
  if (picture.indices.size() != picture.Pixels()) std::abort();
  for (const std::uint8_t index : picture.indices) {
    if (index >= picture.palette.size()) std::abort();
  }
  const tintor::Picture back = tintor::DecodePngFile(
      tintor::EncodeIndexedPng(picture.width, picture.height, picture.indices, picture.palette));
  if (back.indices != picture.indices || back.palette != picture.palette) std::abort();
  return 0;
}
