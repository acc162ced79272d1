/*
 * Decodes the first image of a GIF held in memory through giflib, giving its size or its pixels.
 * Both entry points open a handle over a memory reader, step to the first image descriptor and
 * work out the picture's size from it; the decoder then reads rows. giflib reads the bytes as a
 * forward stream, so these steps must keep their order. Its error codes become FormatError
 * exceptions, and the handle is closed as they unwind.
 */
#include "format/giflib_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace tintor {

namespace {

// giflib keeps a bare pointer to this, so it must outlive the GifFile; both callers declare it
// first.
struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

// Near the end of the bytes it returns fewer than asked for, which is how giflib learns that the
// data ran out. The position never passes the size, so the subtraction cannot wrap.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t available = reader->bytes.size() - reader->position;
  const std::size_t taken = std::min(available, static_cast<std::size_t>(std::max(count, 0)));
  if (taken == 0) return 0;  // an empty file has no bytes to copy from
  std::memcpy(out, reader->bytes.data() + reader->position, taken);
  reader->position += taken;
  return static_cast<int>(taken);
}

// GifErrorString returns null for a code it does not know.
FormatError GiflibError(int code) {
  const char* text = GifErrorString(code);
  return FormatError{text != nullptr ? text : "unreadable GIF"};
}

// Closes the file on every way out.
class GifFile {
 public:
  explicit GifFile(MemoryReader& reader) {
    int code = 0;
    gif_ = DGifOpen(&reader, ReadFromMemory, &code);
    // A throwing constructor skips the destructor, so the null handle is never passed to
    // DGifCloseFile.
    if (gif_ == nullptr) throw GiflibError(code);
  }
  ~GifFile() {
    int ignored = 0;
    DGifCloseFile(gif_, &ignored);
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;

  GifFileType* operator->() const { return gif_; }
  GifFileType* get() const { return gif_; }
  void Check(int result) const {
    if (result == GIF_ERROR) throw GiflibError(gif_->Error);
  }

 private:
  GifFileType* gif_ = nullptr;
};

// Reads up to the first image descriptor, passing over the extensions before it.
void FindFirstImage(const GifFile& gif) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    gif.Check(DGifGetRecordType(gif.get(), &type));
    if (type == IMAGE_DESC_RECORD_TYPE) {
      gif.Check(DGifGetImageDesc(gif.get()));
      return;
    }
    if (type == TERMINATE_RECORD_TYPE) throw FormatError{"the file holds no picture"};
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      // An extension is a chain of sub-blocks that must be read to its null end before the next
      // record type can be read.
      gif.Check(DGifGetExtension(gif.get(), &code, &block));
      while (block != nullptr) gif.Check(DGifGetExtensionNext(gif.get(), &block));
    }
  }
}

// Copies the colours, since the map belongs to giflib and goes when the handle is closed.
ColourList ColoursOf(const ColorMapObject* map) {
  ColourList colours;
  for (int i = 0; i < map->ColorCount; ++i) {
    colours.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  }
  return colours;
}

// The frame's rows in the order the file holds them: top to bottom, or the four passes of interlacing.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // Ten rows come in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  constexpr int kStarts[] = {0, 4, 2, 1};
  constexpr int kSteps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStarts[pass]; y < height; y += kSteps[pass]) rows.push_back(y);
  }
  return rows;
}

// The logical screen, widened to hold the first frame where the frame reaches past it.
PictureSize PictureOf(const GifFile& gif) {
  const GifImageDesc& frame = gif->Image;
  if (frame.Width <= 0 || frame.Height <= 0) throw FormatError{"the picture has no pixels"};
  // A frame 20 wide at left 90 on a screen 100 wide makes the picture 110 wide.
  return {std::max(gif->SWidth, frame.Left + frame.Width), std::max(gif->SHeight, frame.Top + frame.Height)};
}

}  // namespace

PictureSize GifPictureSizeWithGiflib(std::span<const std::uint8_t> bytes) {
  MemoryReader reader{bytes, 0};
  const GifFile gif(reader);
  FindFirstImage(gif);
  return PictureOf(gif);
}

Picture DecodeGifWithGiflib(std::span<const std::uint8_t> bytes, const std::optional<PictureRegion>& part) {
  MemoryReader reader{bytes, 0};
  const GifFile gif(reader);
  FindFirstImage(gif);
  const PictureRegion kept = KeptRegion(PictureOf(gif), part);
  const GifImageDesc& frame = gif->Image;
  // The frame's own table goes before the file's shared one.
  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (map == nullptr) throw FormatError{"the picture has no colour table"};

  Picture picture{kept.width, kept.height, ColoursOf(map), {}, {}};
  // Pixels of the kept part that the frame does not cover keep the background index.
  picture.indices.assign(picture.Pixels(), static_cast<std::uint8_t>(gif->SBackGroundColor));
  // The frame's columns and rows that the part keeps; the frame's rows are read until the last of those.
  const int first_column = std::max(kept.x, frame.Left);
  const int end_column = std::min(kept.x + kept.width, frame.Left + frame.Width);
  // Keeping rows 50 to 149 of a frame with rows 0 to 79 leaves 80 - 50 = 30 to place; a frame
  // wholly outside the part would go negative, hence the 0.
  int rows_to_place =
      std::max(0, std::min(kept.y + kept.height, frame.Top + frame.Height) - std::max(kept.y, frame.Top));
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  for (const int row : RowOrder(frame.Height, frame.Interlace)) {
    if (rows_to_place == 0 || first_column >= end_column) break;
    // Rows outside the part must be decoded too, because the compressed stream cannot be skipped
    // by row; they are dropped below without being counted.
    gif.Check(DGifGetLine(gif.get(), line.data(), frame.Width));
    const int y = frame.Top + row - kept.y;
    if (y < 0 || y >= kept.height) continue;
    const auto from = line.begin() + (first_column - frame.Left);
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(kept.width) +
                           static_cast<std::size_t>(first_column - kept.x);
    std::copy(from, from + (end_column - first_column),
              picture.indices.begin() + static_cast<std::ptrdiff_t>(at));
    --rows_to_place;
  }
  // Pixels can hold an index past the end of the colour table, so this waits until the indices are
  // in place.
  GiveEveryIndexAColour(picture);
  return picture;
}

}  // namespace tintor
