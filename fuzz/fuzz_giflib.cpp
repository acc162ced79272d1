// GIF files of any bytes through giflib: refused with a reason, or a whole indexed picture; a small part of
// it read alone is what the whole holds there.
//
// The reader makes a picture of the size the file declares, up to kMaxPicturePixels (2^25), and a few
// header bytes declare that much: such inputs took 33 MB each and ran at 2,000 a second. The paths they
// reach are those of a small picture, so an input declaring more than kFuzzedPixels is passed over; one
// declaring more than the reader takes still goes to it, to be refused before anything is made.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "format/giflib_reader.h"
#include "fuzz/fuzz_picture.h"

namespace {

// 256 x 256: room for every kind of row, interlaced or not.
constexpr std::size_t kFuzzedPixels = std::size_t{1} << 16;

std::optional<tintor::Picture> Decoded(std::span<const std::uint8_t> file,
                                       const std::optional<tintor::PictureRegion>& part = std::nullopt) {
  try {
    return tintor::DecodeGifWithGiflib(file, part);
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
    return std::nullopt;
  }
}

// The size of the picture the reader would make; nothing when it finds no frame, which it refuses.
std::optional<tintor::PictureSize> DeclaredSize(std::span<const std::uint8_t> file) {
  try {
    return tintor::GifPictureSizeWithGiflib(file);
  } catch (const tintor::FormatError&) {
    return std::nullopt;
  }
}

std::size_t PixelsOf(const tintor::PictureSize& size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

// A part is read when the whole is (it needs no more of the file), and sometimes when the whole is not.
void CheckSmallPart(std::span<const std::uint8_t> file, const std::optional<tintor::PictureSize>& size,
                    const std::optional<tintor::Picture>& whole) {
  if (!size) {
    if (whole) std::abort();
    return;
  }
  const tintor::PictureRegion region = SmallPartOf(*size);
  const std::optional<tintor::Picture> part = Decoded(file, region);
  if (whole && (!part || whole->width != size->width || whole->height != size->height)) std::abort();
  if (whole) CheckPart(*whole, *part, region);
  if (part) CheckPicture(*part);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const std::optional<tintor::PictureSize> declared = DeclaredSize(file);
  if (declared && PixelsOf(*declared) > kFuzzedPixels && PixelsOf(*declared) <= tintor::kMaxPicturePixels) {
    return 0;
  }
  const std::optional<tintor::Picture> picture = Decoded(file);
  CheckSmallPart(file, declared, picture);
  if (picture && !picture->Indexed()) std::abort();
  if (picture) CheckPicture(*picture);
  return 0;
}
