// PNG and GIF files for the tests, written with libpng's and giflib's own writers from a plain description,
// so a test states the colour type, bit depth, palette and samples it is about.
#pragma once

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

#include "format/colour_list.h"

namespace tintor::testing {

using Bytes = std::vector<std::uint8_t>;

struct PngFixture {
  int colour_type = PNG_COLOR_TYPE_PALETTE;
  int bit_depth = 8;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  std::vector<std::uint16_t> samples;  // every channel of every pixel, row by row
  ColourList palette;                  // PLTE, palette pictures
  std::vector<std::uint8_t> alpha;     // tRNS of a palette picture
};

namespace detail {

inline void AppendToBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

inline int Channels(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// One row of samples packed as the file holds them: several to a byte below 8 bits (the first in the
// highest bits), two bytes big-endian at 16.
inline Bytes PackRow(const PngFixture& fixture, int y) {
  const int per_row = fixture.width * Channels(fixture.colour_type);
  Bytes row;
  int bits = 0;
  unsigned accumulator = 0;
  for (int i = 0; i < per_row; ++i) {
    const std::uint16_t sample = fixture.samples[static_cast<std::size_t>(y * per_row + i)];
    if (fixture.bit_depth == 16) {
      row.push_back(static_cast<std::uint8_t>(sample >> 8));
      row.push_back(static_cast<std::uint8_t>(sample & 0xFF));
      continue;
    }
    accumulator = (accumulator << fixture.bit_depth) | sample;
    bits += fixture.bit_depth;
    if (bits == 8) {
      row.push_back(static_cast<std::uint8_t>(accumulator));
      accumulator = 0;
      bits = 0;
    }
  }
  if (bits > 0) row.push_back(static_cast<std::uint8_t>(accumulator << (8 - bits)));
  return row;
}

inline bool WritePng(png_structp png, png_infop info, const PngFixture& fixture, std::vector<Bytes>& rows,
                     std::vector<png_bytep>& pointers, Bytes& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendToBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(fixture.width), static_cast<png_uint_32>(fixture.height),
               fixture.bit_depth, fixture.colour_type,
               fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> plte;
  for (const Rgb8& c : fixture.palette) plte.push_back({c.red, c.green, c.blue});
  if (!plte.empty()) png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  if (!fixture.alpha.empty()) {
    png_set_tRNS(png, info, fixture.alpha.data(), static_cast<int>(fixture.alpha.size()), nullptr);
  }
  png_write_info(png, info);
  for (int y = 0; y < fixture.height; ++y) rows.push_back(PackRow(fixture, y));
  for (Bytes& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace detail

inline Bytes PngFile(const PngFixture& fixture) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<Bytes> rows;
  std::vector<png_bytep> pointers;
  Bytes out;
  if (!detail::WritePng(png, info, fixture, rows, pointers, out)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  ColourList local_palette;           // none: the file's table
  std::vector<std::uint8_t> indices;  // width x height, row by row from the top
  int transparent = -1;               // a graphic control extension naming it, when 0..255
};

struct GifFixture {
  bool gif89 = false;
  int width = 0;
  int height = 0;
  int background = 0;
  ColourList global_palette;  // none: no table for the file
  std::vector<GifFrame> frames;
};

namespace detail {

inline int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// A colour table of the palette, padded with black to the power of two a GIF table must be.
inline ColorMapObject* MapOf(const ColourList& palette) {
  if (palette.empty()) return nullptr;
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i)
    colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  return GifMakeMapObject(size, colours.data());
}

inline void PutFrame(GifFileType* gif, const GifFrame& frame) {
  if (frame.transparent >= 0) {
    const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(frame.transparent)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  }
  ColorMapObject* local = MapOf(frame.local_palette);
  EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local);
  GifFreeMapObject(local);
  std::vector<int> order;
  if (frame.interlaced) {
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
      for (int y = start; y < frame.height; y += step) order.push_back(y);
    }
  } else {
    for (int y = 0; y < frame.height; ++y) order.push_back(y);
  }
  for (const int y : order) {
    std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                   frame.indices.begin() + (y + 1) * frame.width);
    EGifPutLine(gif, line.data(), frame.width);
  }
}

}  // namespace detail

inline Bytes GifFile(const GifFixture& fixture) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, detail::AppendGifBytes, &error);
  EGifSetGifVersion(gif, fixture.gif89);
  ColorMapObject* global = detail::MapOf(fixture.global_palette);
  EGifPutScreenDesc(gif, fixture.width, fixture.height, 8, fixture.background, global);
  GifFreeMapObject(global);
  for (const GifFrame& frame : fixture.frames) detail::PutFrame(gif, frame);
  EGifCloseFile(gif, &error);
  return out;
}

}  // namespace tintor::testing
