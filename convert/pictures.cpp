#include "convert/pictures.h"

#include <algorithm>
#include <span>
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

PictureSize SizeOf(FileType type, std::span<const std::uint8_t> bytes) {
  switch (type) {
    case FileType::Bsv: {
      const ImageBlock block = DecodeBsvBlock(bytes);
      return {block.width, block.height};
    }
    case FileType::Png:
      return PngPictureSize(bytes);
    default:
      return GifPictureSizeWithGiflib(bytes);
  }
}

std::size_t MostBytesOf(FileType type) {
  return type == FileType::Bsv ? kBsvHeaderBytes + kBlockBufferBytes : kMaxPictureFileBytes + 1;
}

Picture BsvPicture(std::span<const std::uint8_t> bytes, const PictureRegion& kept,
                   const ColourList& palette) {
  const ImageBlock block = DecodeBsvBlock(bytes);
  Picture picture{block.width,
                  block.height,
                  palette,
                  std::vector<std::uint8_t>(block.pixels.begin(), block.pixels.end()),
                  {}};
  picture = PartOfPicture(picture, kept);
  GiveEveryIndexAColour(picture);
  return picture;
}

void WriteBsvPicture(DosFiles& files, const std::string& name, const Picture& picture) {
  std::vector<std::uint8_t> block(ImageBlockBytes(picture.width, picture.height));
  WriteImageBlockHeader(block, picture.width, picture.height);
  std::copy(picture.indices.begin(), picture.indices.end(), block.begin() + kImageBlockHeaderBytes);
  files.SaveImageFile(name, block, block.size());
}

void WriteMrgPicture(DosFiles& files, const std::string& name, const Picture& picture, BlackRuns black_runs) {
  files.OpenTextFile(name);
  ForEachMrgStatement({picture.indices, picture.width, 0, 0, picture.width - 1, picture.height - 1},
                      black_runs,
                      [&](std::string_view statement) { files.PrintToFile(statement, LineEnd::End); });
  files.CloseFile();
}

}  // namespace

PictureFile OpenPicture(DosFiles& files, const std::string& name, FileType type) {
  return OnFile(name, [&] {
    PictureFile file{name, type, files.ReadFileBytes(name, MostBytesOf(type)), {}};
    if (file.bytes.size() > kMaxPictureFileBytes) throw FormatError{"larger than 256 MiB"};
    file.size = SizeOf(type, file.bytes);
    return file;
  });
}

Picture ReadPicture(const PictureFile& file, const PictureRegion& kept, const ColourList& bsv_palette) {
  return OnFile(file.name, [&] {
    switch (file.type) {
      case FileType::Bsv:
        return BsvPicture(file.bytes, kept, bsv_palette);
      case FileType::Png:
        return DecodePngFile(file.bytes, kept);
      default:
        return DecodeGifWithGiflib(file.bytes, kept);
    }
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
