// PNG files of any bytes through libpng: refused with a reason, or a whole picture; an indexed one is
// written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "format/png_format.h"
#include "fuzz/fuzz_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tintor::Picture picture;
  try {
    picture = tintor::DecodePngFile(std::span(data, size));
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
    return 0;
  }
  CheckPicture(picture);
  if (!picture.Indexed()) return 0;
  const tintor::Picture back = tintor::DecodePngFile(
      tintor::EncodeIndexedPng(picture.width, picture.height, picture.indices, picture.palette));
  if (back.indices != picture.indices || back.palette != picture.palette) std::abort();
  return 0;
}
