// GIF files of any bytes through giflib: refused with a reason, or a whole indexed picture.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "format/giflib_reader.h"
#include "fuzz/fuzz_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tintor::Picture picture;
  try {
    picture = tintor::DecodeGifWithGiflib(std::span(data, size));
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
    return 0;
  }
  if (!picture.Indexed()) std::abort();
  CheckPicture(picture);
  return 0;
}
