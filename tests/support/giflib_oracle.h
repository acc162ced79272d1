// giflib as the peer the GIF reader is checked against and measured beside: a file decoded in memory with
// DGifOpen on a memory reader and DGifSlurp.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tintor::testing {

struct GiflibMemory {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

inline int ReadGiflibMemory(GifFileType* gif, GifByteType* destination, int wanted) {
  auto* memory = static_cast<GiflibMemory*>(gif->UserData);
  const std::size_t count =
      std::min(static_cast<std::size_t>(wanted), memory->bytes.size() - memory->position);
  if (count == 0) return 0;
  std::memcpy(destination, memory->bytes.data() + memory->position, count);
  memory->position += count;
  return static_cast<int>(count);
}

struct GiflibCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GiflibFile = std::unique_ptr<GifFileType, GiflibCloser>;

// The whole file read by giflib, or nothing when giflib refuses it. `memory` must outlive the result.
inline GiflibFile SlurpWithGiflib(GiflibMemory& memory) {
  int error = 0;
  GiflibFile gif(DGifOpen(&memory, ReadGiflibMemory, &error));
  if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return nullptr;
  return gif;
}

// The first image as giflib gives it: its rows in order (interlacing undone) and its colours.
struct GiflibImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<GifColorType> colours;  // the image's own table, else the file's; empty when it has none

  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

inline std::optional<GiflibImage> DecodeWithGiflib(std::span<const std::uint8_t> file) {
  GiflibMemory memory{file};
  const GiflibFile gif = SlurpWithGiflib(memory);
  if (!gif) return std::nullopt;
  const SavedImage& saved = gif->SavedImages[0];
  GiflibImage image;
  image.width = saved.ImageDesc.Width;
  image.height = saved.ImageDesc.Height;
  image.pixels.assign(saved.RasterBits, saved.RasterBits + static_cast<std::size_t>(image.width) *
                                                               static_cast<std::size_t>(image.height));
  const ColorMapObject* map = saved.ImageDesc.ColorMap != nullptr ? saved.ImageDesc.ColorMap : gif->SColorMap;
  if (map != nullptr) image.colours.assign(map->Colors, map->Colors + map->ColorCount);
  return image;
}

// The pixels of the first image as far as giflib decodes them, in the order the file holds them (the
// interlace passes not undone): all of them for a whole file, where it gives up for one cut short. giflib
// is asked for one pixel at a time, so that a row it leaves unfinished still counts as far as it came.
inline std::vector<std::uint8_t> GiflibPixelsInFileOrder(std::span<const std::uint8_t> file) {
  GiflibMemory memory{file};
  int error = 0;
  const GiflibFile gif(DGifOpen(&memory, ReadGiflibMemory, &error));
  std::vector<std::uint8_t> pixels;
  if (!gif) return pixels;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  while (DGifGetRecordType(gif.get(), &type) == GIF_OK && type == EXTENSION_RECORD_TYPE) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return pixels;
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return pixels;
    }
  }
  if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) != GIF_OK) return pixels;
  const long total = static_cast<long>(gif->Image.Width) * gif->Image.Height;
  for (long i = 0; i < total; ++i) {
    GifPixelType pixel = 0;
    if (DGifGetLine(gif.get(), &pixel, 1) != GIF_OK) break;
    pixels.push_back(pixel);
  }
  return pixels;
}

}  // namespace tintor::testing
