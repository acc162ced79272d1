#include "convert/pictures.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "convert/file_problem.h"
#include "format/bsv_format.h"
#include "format/giflib_reader.h"
#include "format/image_block.h"
#include "format/png_format.h"

namespace tintor {

namespace {

// A bound on what is read into memory; the pictures' own limit on their pixels comes after it.
constexpr std::size_t kMaxPictureFileBytes = std::size_t{256} << 20;

Picture ReadBsvPicture(DosFiles& files, const std::string& name, const ColourList& palette) {
  const std::vector<std::uint8_t> bytes = files.ReadFileBytes(name, kBsvHeaderBytes + kBlockBufferBytes);
  const ImageBlock block = DecodeBsvBlock(bytes);
  Picture picture{block.width,
                  block.height,
                  palette,
                  std::vector<std::uint8_t>(block.pixels.begin(), block.pixels.end()),
                  {}};
  GiveEveryIndexAColour(picture);
  return picture;
}

Picture ReadEncodedPicture(DosFiles& files, const std::string& name, FileType type) {
  const std::vector<std::uint8_t> bytes = files.ReadFileBytes(name, kMaxPictureFileBytes + 1);
  if (bytes.size() > kMaxPictureFileBytes) throw FormatError{"larger than 256 MiB"};
  return type == FileType::Png ? DecodePngFile(bytes) : DecodeGifWithGiflib(bytes);
}

void WriteBsvPicture(DosFiles& files, const std::string& name, const Picture& picture) {
  std::vector<std::uint8_t> block(ImageBlockBytes(picture.width, picture.height));
  WriteImageBlockHeader(block, picture.width, picture.height);
  std::copy(picture.indices.begin(), picture.indices.end(), block.begin() + kImageBlockHeaderBytes);
  files.SaveImageFile(name, block, block.size());
}

void WriteMrgPicture(DosFiles& files, const std::string& name, const Picture& picture, BlackRuns black_runs) {
  files.OpenTextFile(name);
  PrintMrgStatements(files, {picture.indices, picture.width, 0, 0, picture.width - 1, picture.height - 1},
                     black_runs);
  files.CloseFile();
}

}  // namespace

Picture ReadPicture(DosFiles& files, const std::string& name, FileType type, const ColourList& bsv_palette) {
  return OnFile(name, [&] {
    return type == FileType::Bsv ? ReadBsvPicture(files, name, bsv_palette)
                                 : ReadEncodedPicture(files, name, type);
  });
}

void WritePicture(DosFiles& files, const std::string& name, FileType type, const Picture& picture,
                  BlackRuns black_runs) {
  OnFile(name, [&] {
    switch (type) {
      case FileType::Bsv:
        WriteBsvPicture(files, name, picture);
        break;
      case FileType::Mrg:
        WriteMrgPicture(files, name, picture, black_runs);
        break;
      default:
        files.WriteFileBytes(
            name, EncodeIndexedPng(picture.width, picture.height, picture.indices, picture.palette));
        break;
    }
  });
}

}  // namespace tintor
