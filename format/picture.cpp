/*
 * Settles which rectangle of a picture is kept, and copies a rectangle out of a picture already in
 * memory. KeptRegion needs only the size, so it can refuse a picture before room is made for its
 * pixels. PartOfPicture checks nothing itself and relies on a region that passes KeptRegion's
 * test.
 */
#include "format/picture.h"

#include <string>

namespace tintor {

namespace {

std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

bool Inside(const PictureRegion& part, PictureSize size) {
  // Subtracting the part's width from the picture's, instead of adding it to x, avoids int
  // overflow for an x near the largest int.
  return part.x >= 0 && part.y >= 0 && part.width > 0 && part.height > 0 &&
         part.x <= size.width - part.width && part.y <= size.height - part.height;
}

}  // namespace

PictureRegion KeptRegion(PictureSize size, const std::optional<PictureRegion>& part) {
  const PictureRegion kept = part.value_or(PictureRegion{0, 0, size.width, size.height});
  if (part && !Inside(kept, size)) {
    throw FormatError{"the part " + SizeText(kept.width, kept.height) + " from (" + std::to_string(kept.x) +
                      ", " + std::to_string(kept.y) + ") reaches past the picture of " +
                      SizeText(size.width, size.height)};
  }
  if (kept.Pixels() > kMaxPicturePixels) {
    throw FormatError{std::string(part ? "the part kept" : "the picture") +
                      " is too large: " + SizeText(kept.width, kept.height) + ", more than the " +
                      std::to_string(kMaxPicturePixels) + " read at once"};
  }
  return kept;
}

Picture PartOfPicture(const Picture& picture, const PictureRegion& part) {
  // The palette is copied whole, so the copied indices keep their meaning and the part stays
  // indexed or true colour like its source.
  Picture kept{part.width, part.height, picture.palette, {}, {}};
  const auto copy_rows = [&](const auto& from, auto& to) {
    to.reserve(part.Pixels());
    for (int y = part.y; y < part.y + part.height; ++y) {
      // In a picture 320 wide, a part at x = 5 starts its row y = 2 at 2 * 320 + 5 = 645.
      const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                static_cast<std::size_t>(part.x);
      const auto first = from.begin() + static_cast<std::ptrdiff_t>(start);
      to.insert(to.end(), first, first + part.width);
    }
  };
  if (picture.Indexed()) {
    copy_rows(picture.indices, kept.indices);
  } else {
    copy_rows(picture.colours, kept.colours);
  }
  return kept;
}

}  // namespace tintor
