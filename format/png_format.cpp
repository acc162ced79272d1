#include "format/png_format.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tintor {

namespace {

constexpr int kRgbaBytes = 4;

struct MemoryReader {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
};

struct ErrorMessage {
  char text[256] = {};
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->position) png_error(png, "the file ends early");
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* error = static_cast<ErrorMessage*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

enum class Samples { Indices, Rgba };

// libpng's own bound on a side, made plain: a whole row, which a read of any part of a picture holds, is at
// most 4 MB.
constexpr png_uint_32 kMaxSide = 1'000'000;

// Everything a read keeps across libpng's calls lives here, outside the frames that libpng's errors jump
// back to, so no jump ever skips a destructor.
struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  MemoryReader reader{};
  ErrorMessage error{};
  PictureSize size;
  PictureRegion kept;
  Samples samples = Samples::Indices;
  std::vector<std::uint8_t> row;    // a whole row as libpng gives it
  std::vector<std::uint8_t> bytes;  // the samples of the kept part, row by row
  Picture picture;

  explicit PngRead(std::span<const std::uint8_t> file) : reader{file.data(), file.size(), 0} {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (png != nullptr) info = png_create_info_struct(png);
    if (png == nullptr || info == nullptr) throw std::bad_alloc();
    png_set_user_limits(png, kMaxSide, kMaxSide);
  }
  ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
  PngRead(const PngRead&) = delete;
  PngRead& operator=(const PngRead&) = delete;
};

ColourList GreyLevels(int bit_depth) {
  const int top = (1 << bit_depth) - 1;
  ColourList levels;
  for (int sample = 0; sample <= top; ++sample) {
    const auto level = static_cast<std::uint8_t>(sample * 255 / top);
    levels.push_back({level, level, level});
  }
  return levels;
}

ColourList PaletteOf(png_structp png, png_infop info) {
  png_colorp entries = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &entries, &count) == 0) png_error(png, "the palette is missing");
  ColourList palette;
  for (int i = 0; i < count; ++i) palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
  return palette;
}

// Palette pictures and grey ones of up to 8 bits come out as one index a byte; all others as RGBA.
void SetUpSamples(PngRead& read) {
  png_structp png = read.png;
  png_infop info = read.info;
  const int colour_type = png_get_color_type(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  if (colour_type == PNG_COLOR_TYPE_PALETTE || (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth <= 8)) {
    read.samples = Samples::Indices;
    read.picture.palette =
        colour_type == PNG_COLOR_TYPE_PALETTE ? PaletteOf(png, info) : GreyLevels(bit_depth);
    if (bit_depth < 8) png_set_packing(png);
    return;
  }
  read.samples = Samples::Rgba;
  png_set_expand(png);
  if (bit_depth == 16) png_set_scale_16(png);
  if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if ((colour_type & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
}

// libpng's reading of the header. Its errors jump back to the setjmp here; this frame holds nothing with a
// destructor, nor does ReadKeptRows's.
bool ReadHeader(PngRead& read) {
  if (setjmp(png_jmpbuf(read.png))) return false;
  png_set_read_fn(read.png, &read.reader, ReadFromMemory);
  png_read_info(read.png, read.info);
  read.size = {static_cast<int>(png_get_image_width(read.png, read.info)),
               static_cast<int>(png_get_image_height(read.png, read.info))};
  return true;
}

// The rows down to the kept part's last, each kept one's part copied out of the whole row. An interlaced
// picture comes in passes, each of which fills some pixels of a row into the row as the passes before left
// it: a kept row's part is put back before each of its later passes.
bool ReadKeptRows(PngRead& read) {
  if (setjmp(png_jmpbuf(read.png))) return false;
  SetUpSamples(read);
  const int passes = png_set_interlace_handling(read.png);
  png_read_update_info(read.png, read.info);
  const std::size_t row_bytes = png_get_rowbytes(read.png, read.info);
  const std::size_t pixel_bytes = read.samples == Samples::Indices ? 1 : kRgbaBytes;
  if (row_bytes != static_cast<std::size_t>(read.size.width) * pixel_bytes)
    png_error(read.png, "unexpected row layout");
  const std::size_t part_bytes = static_cast<std::size_t>(read.kept.width) * pixel_bytes;
  read.row.resize(row_bytes);
  read.bytes.resize(part_bytes * static_cast<std::size_t>(read.kept.height));
  std::uint8_t* const part = read.row.data() + static_cast<std::size_t>(read.kept.x) * pixel_bytes;
  const int kept_end = read.kept.y + read.kept.height;
  for (int pass = 0; pass < passes; ++pass) {
    const int rows = pass + 1 == passes ? kept_end : read.size.height;
    for (int y = 0; y < rows; ++y) {
      const bool kept = y >= read.kept.y && y < kept_end;
      std::uint8_t* const kept_part =
          kept ? read.bytes.data() + static_cast<std::size_t>(y - read.kept.y) * part_bytes : nullptr;
      if (kept && pass > 0) std::memcpy(part, kept_part, part_bytes);
      png_read_row(read.png, read.row.data(), nullptr);
      if (kept) std::memcpy(kept_part, part, part_bytes);
    }
  }
  return true;
}

std::uint8_t OverBlack(std::uint8_t level, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((level * alpha + 127) / 255);
}

std::vector<Rgb8> ColoursOverBlack(std::span<const std::uint8_t> rgba) {
  std::vector<Rgb8> colours(rgba.size() / kRgbaBytes);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint8_t* pixel = rgba.data() + i * kRgbaBytes;
    colours[i] = {OverBlack(pixel[0], pixel[3]), OverBlack(pixel[1], pixel[3]),
                  OverBlack(pixel[2], pixel[3])};
  }
  return colours;
}

png_image ImageOf(int width, int height, png_uint_32 format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

std::vector<std::uint8_t> WriteToMemory(png_image& image, const void* pixels, const void* colormap) {
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> bytes;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap) != 0) {
    bytes.resize(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap) != 0) {
      bytes.resize(size);
      return bytes;
    }
  }
  const std::string why = image.message;
  png_image_free(&image);
  throw std::runtime_error("PNG encoding failed: " + why);
}

}  // namespace

PictureSize PngPictureSize(std::span<const std::uint8_t> bytes) {
  PngRead read(bytes);
  if (!ReadHeader(read)) throw FormatError{read.error.text};
  return read.size;
}

Picture DecodePngFile(std::span<const std::uint8_t> bytes, const std::optional<PictureRegion>& part) {
  PngRead read(bytes);
  if (!ReadHeader(read)) throw FormatError{read.error.text};
  read.kept = KeptRegion(read.size, part);
  if (!ReadKeptRows(read)) throw FormatError{read.error.text};
  read.picture.width = read.kept.width;
  read.picture.height = read.kept.height;
  if (read.samples == Samples::Indices) {
    read.picture.indices = std::move(read.bytes);
    GiveEveryIndexAColour(read.picture);
  } else {
    read.picture.colours = ColoursOverBlack(read.bytes);
  }
  return std::move(read.picture);
}

std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const ColourList& palette) {
  std::vector<std::uint8_t> colormap;
  for (const Rgb8& colour : palette) colormap.insert(colormap.end(), {colour.red, colour.green, colour.blue});
  png_image image = ImageOf(width, height, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  return WriteToMemory(image, indices.data(), colormap.data());
}

std::vector<std::uint8_t> EncodeRgbPng(int width, int height, std::span<const std::uint8_t> rgb) {
  png_image image = ImageOf(width, height, PNG_FORMAT_RGB);
  return WriteToMemory(image, rgb.data(), nullptr);
}

}  // namespace tintor
