/*
 * Turns the browser's RGBA bytes into a BSV file and its PAL file, both built in memory. The
 * pixels are first checked and laid over black, then indexed by their own colours or, failing
 * that, by the palette in force. Both files come from that one indexed picture, so the block's
 * indices and the PAL file's colours agree.
 */
#include "web/picture_upload.h"

#include <algorithm>
#include <optional>
#include <string>

#include "format/bsv_format.h"
#include "format/image_block.h"
#include "format/pal_format.h"
#include "format/palette_mapping.h"
#include "format/picture.h"

namespace tintor {

namespace {

constexpr std::size_t kRgbaBytes = 4;

// As the converter's PNG reader lays alpha over black.
std::uint8_t OverBlack(std::uint8_t level, std::uint8_t alpha) {
  // Adding 127 rounds to the nearest level: 3 at alpha 128 gives (384 + 127) / 255 = 2, where
  // plain division gives 1.
  return static_cast<std::uint8_t>((level * alpha + 127) / 255);
}

Picture TrueColourPicture(std::span<const std::uint8_t> rgba, int width, int height) {
  Picture picture{width, height, {}, {}, {}};
  picture.colours.resize(picture.Pixels());
  for (std::size_t i = 0; i < picture.colours.size(); ++i) {
    const std::uint8_t* pixel = rgba.data() + i * kRgbaBytes;
    picture.colours[i] = {OverBlack(pixel[0], pixel[3]), OverBlack(pixel[1], pixel[3]),
                          OverBlack(pixel[2], pixel[3])};
  }
  return picture;
}

std::vector<std::uint8_t> BsvFile(const Picture& picture) {
  const std::size_t block_bytes = ImageBlockBytes(picture.width, picture.height);
  std::vector<std::uint8_t> file(kBsvHeaderBytes + block_bytes);
  // The cast to 16 bits relies on the caller's size limit: 320 x 200 is 64000 bytes of indices.
  const auto header = EncodeBsvHeader(static_cast<std::uint16_t>(block_bytes));
  std::copy(header.begin(), header.end(), file.begin());
  const std::span<std::uint8_t> block = std::span(file).subspan(kBsvHeaderBytes);
  WriteImageBlockHeader(block, picture.width, picture.height);
  std::copy(picture.indices.begin(), picture.indices.end(), block.begin() + kImageBlockHeaderBytes);
  return file;
}

}  // namespace

UploadedPicture ConvertUploadedPicture(std::span<const std::uint8_t> rgba, int width, int height,
                                       const ColourList& palette_in_force) {
  if (width < 1 || height < 1 || width > kMaxBlockWidth || height > kMaxBlockHeight) {
    throw FormatError{"the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels: a BSV block holds at most 320 x 200"};
  }
  // TrueColourPicture reads four bytes a pixel unchecked, so this must come first.
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kRgbaBytes) {
    throw FormatError{"the pixels are not the picture's size"};
  }
  const Picture colours = TrueColourPicture(rgba, width, height);
  UploadedPicture upload;
  std::optional<Picture> indexed = WithItsOwnColours(colours);
  // Colours are counted after the blending, so all fully transparent pixels count as one black.
  if (!indexed) {
    indexed = MapToPalette(colours, palette_in_force, Dither::Off);
    upload.mapped = true;
  }
  upload.bsv = BsvFile(*indexed);
  upload.pal = EncodePalFile(TableOfColours(indexed->palette));
  return upload;
}

}  // namespace tintor
