// GIF files of any bytes through giflib: refused with a reason, or a picture whose pixels are all there and
// whose indices all have a colour.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "format/giflib_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tintor::Picture picture;
  try {
    picture = tintor::DecodeGifWithGiflib(std::span(data, size));
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
    return 0;
  }
  if (picture.width <= 0 || picture.height <= 0 || picture.Pixels() > tintor::kMaxPicturePixels) std::abort();
  if (picture.indices.size() != picture.Pixels() || picture.palette.empty()) std::abort();
  for (const std::uint8_t index : picture.indices) {
    if (index >= picture.palette.size()) std::abort();
  }
  return 0;
}
