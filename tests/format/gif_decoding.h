// The GIF reader's format level run in memory, onto an area of bytes that stands for the screen.
#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "format/gif_format.h"
#include "format/lzw_decoder.h"

namespace tintor::testing {

// What every pixel of the area holds before the decoding, so that the pixels it placed show.
inline constexpr std::uint8_t kUntouched = 0xEE;

struct DecodedArea {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<int> run_rows;  // the row of each run handed to the sink, in order
  int stops_asked = 0;
  LzwOutcome outcome = LzwOutcome::Ended;

  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Decodes onto an area of width x height; the stop callback asks to end once `rows_before_stop` rows are
// placed (never when it is negative).
inline DecodedArea DecodeOnto(std::span<const std::uint8_t> data, int min_code_size,
                              const GifImageShape& shape, int width, int height, int rows_before_stop = -1,
                              LzwTables* tables = nullptr) {
  DecodedArea area;
  area.width = width;
  area.height = height;
  area.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kUntouched);
  const PixelSink sink{
      .width = width,
      .height = height,
      .write =
          [&area](int x, int y, std::span<const std::uint8_t> run) {
            std::copy(run.begin(), run.end(),
                      area.pixels.begin() + static_cast<std::ptrdiff_t>(y) * area.width + x);
            area.run_rows.push_back(y);
          },
      .stop = [&area, rows_before_stop] { return ++area.stops_asked == rows_before_stop; },
  };
  LzwTables own_tables;
  area.outcome = DecodeGifImage(data, min_code_size, shape, tables != nullptr ? *tables : own_tables, sink);
  return area;
}

inline GifImageShape ShapeOf(const GifLayout& layout) {
  return {.width = layout.width, .height = layout.height, .interlaced = layout.interlaced};
}

}  // namespace tintor::testing
