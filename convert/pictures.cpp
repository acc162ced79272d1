/*
 * Supplies the picture steps that the format table points to, fitting the codecs to its common
 * signatures. Readers take a file's bytes and give the kept part as a Picture; writers take an
 * indexed Picture and send its encoded form through DosFiles. PNG and GIF are passed on to their
 * decoders, while BSV and MRG are put together here.
 */
#include "convert/pictures.h"

#include <algorithm>
#include <vector>

#include "convert/basic_files.h"
#include "format/bsv_format.h"
#include "format/giflib_reader.h"
#include "format/image_block.h"
#include "format/mrg_statements.h"
#include "format/png_format.h"

namespace tintor {

// Decodes the block just for its size; ReadBsv decodes it again for the pixels.
PictureSize BsvSize(std::span<const std::uint8_t> bytes) {
  const ImageBlock block = DecodeBsvBlock(bytes);
  return {block.width, block.height};
}

Picture ReadBsv(std::span<const std::uint8_t> bytes, const PictureRegion& kept, const ColourList& palette) {
  const ImageBlock block = DecodeBsvBlock(bytes);
  Picture picture{block.width,
                  block.height,
                  palette,
                  std::vector<std::uint8_t>(block.pixels.begin(), block.pixels.end()),
                  {}};
  picture = PartOfPicture(picture, kept);
  // Follows the cut, so that only indices in the kept part count; a --palette file may hold fewer
  // colours than they need.
  GiveEveryIndexAColour(picture);
  return picture;
}

Picture ReadPng(std::span<const std::uint8_t> bytes, const PictureRegion& kept, const ColourList&) {
  return DecodePngFile(bytes, kept);
}

Picture ReadGif(std::span<const std::uint8_t> bytes, const PictureRegion& kept, const ColourList&) {
  return DecodeGifWithGiflib(bytes, kept);
}

void WritePng(DosFiles& files, const std::string& name, const Picture& picture, const Options&) {
  files.WriteFileBytes(name,
                       EncodeIndexedPng(picture.width, picture.height, picture.indices, picture.palette));
}

void WriteBsv(DosFiles& files, const std::string& name, const Picture& picture, const Options& options) {
  if (options.ForBasic()) return WriteBasicPicture(files, name, picture, options);
  // The header fills the first bytes and the pixels follow, one byte each, row by row.
  std::vector<std::uint8_t> block(ImageBlockBytes(picture.width, picture.height));
  WriteImageBlockHeader(block, picture.width, picture.height);
  std::copy(picture.indices.begin(), picture.indices.end(), block.begin() + kImageBlockHeaderBytes);
  files.SaveImageFile(name, block, block.size());
}

void WriteMrg(DosFiles& files, const std::string& name, const Picture& picture, const Options& options) {
  files.OpenTextFile(name);
  // The last two numbers are the last column and row, inclusive: 319 and 199 for a full screen.
  ForEachMrgStatement({picture.indices, picture.width, 0, 0, picture.width - 1, picture.height - 1},
                      options.black_runs,
                      [&](std::string_view statement) { files.PrintToFile(statement, LineEnd::End); });
  files.CloseFile();
}

}  // namespace tintor
