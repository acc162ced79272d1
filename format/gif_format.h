#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "format/pal_format.h"

namespace tintor {

// The GIF reader takes in at most the first 32,000 bytes of a file; the whole picture must lie in them.
inline constexpr std::size_t kGifFileLimit = 32000;

// A colour table as the file gives it: 2, 4, ... 256 entries of 8-bit red, green and blue.
struct GifColourTable {
  struct Entry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
  };
  int entries = 0;
  std::array<Entry, 256> colours{};
};

// What the reader needs of a GIF87a file: the first image's size, its colours and its LZW data.
struct GifLayout {
  std::optional<GifColourTable> global_colours;
  std::optional<GifColourTable> local_colours;
  // The image descriptor's fields. Its left and top are not kept: the image always goes to the
  // picture's top-left pixel.
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  bool interlaced = false;
  std::uint8_t min_code_size = 0;
  // The contents of the image's data sub-blocks, one after the other.
  std::vector<std::uint8_t> data;

  // The colours the image was drawn with: its own table when it has one, else the file's.
  const std::optional<GifColourTable>& ImageColours() const {
    return local_colours ? local_colours : global_colours;
  }
};

enum class GifRefusal {
  NotGif87a,
  ReadPastLimit,  // a header, table or block reaches past the first 32,000 bytes
  DataPastLimit,  // the image data runs on to byte 32,000
};

// Reads the layout of a GIF87a file from its first bytes (at most kGifFileLimit are looked at; the bytes
// past the end of the span read as 0, so a file that ends early ends its data with a count of 0). The data
// holds only the bytes the file has: a file cut inside a sub-block gives the data up to the cut, and the
// decoder then stops at the last code those bytes hold whole.
// Extension blocks before the image descriptor are stepped over; the byte that follows them is taken as
// the image separator whatever its value.
std::variant<GifLayout, GifRefusal> ReadGifLayout(std::span<const std::uint8_t> file);

// Puts the table's colours into entries 0 .. entries - 1 of the palette, each 8-bit level made a 6-bit
// one; the other entries keep their values.
void TakeGifColours(const GifColourTable& table, PaletteTable& palette);

}  // namespace tintor
