// PNG files of any bytes through libpng: refused with a reason, or a whole picture; an indexed one is
// written and read back the same; a small part of it read alone is what the whole holds there.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "format/png_format.h"
#include "fuzz/fuzz_picture.h"

namespace {

std::optional<tintor::Picture> Decoded(std::span<const std::uint8_t> file,
                                       const std::optional<tintor::PictureRegion>& part = std::nullopt) {
  try {
    return tintor::DecodePngFile(file, part);
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
    return std::nullopt;
  }
}

// A part is read when the whole is (it needs no more of the file), and sometimes when the whole is not.
void CheckSmallPart(std::span<const std::uint8_t> file, const std::optional<tintor::Picture>& whole) {
  tintor::PictureSize size;
  try {
    size = tintor::PngPictureSize(file);
  } catch (const tintor::FormatError&) {
    if (whole) std::abort();
    return;
  }
  const tintor::PictureRegion region = SmallPartOf(size);
  const std::optional<tintor::Picture> part = Decoded(file, region);
  if (whole && (!part || whole->width != size.width || whole->height != size.height)) std::abort();
  if (whole) CheckPart(*whole, *part, region);
  if (part) CheckPicture(*part);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const std::optional<tintor::Picture> picture = Decoded(file);
  CheckSmallPart(file, picture);
  if (!picture) return 0;
  CheckPicture(*picture);
  if (!picture->Indexed()) return 0;
  const tintor::Picture back = tintor::DecodePngFile(
      tintor::EncodeIndexedPng(picture->width, picture->height, picture->indices, picture->palette));
  if (back.indices != picture->indices || back.palette != picture->palette) std::abort();
  return 0;
}
