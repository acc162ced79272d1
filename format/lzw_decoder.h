#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tintor {

// GIF's LZW codes are at most 12 bits wide: codes 0 .. 4095.
inline constexpr int kLzwCodes = 4096;
// The largest minimum code size whose first codes (one bit wider) still fit in 12 bits.
inline constexpr int kMaxMinCodeSize = 11;
// Strings are copied in pieces of this many bytes, which may run past a string's end.
inline constexpr std::size_t kLzwCopyBytes = 16;
// How many decoded pixels the decoder keeps to copy strings from (4 MB).
inline constexpr std::size_t kLzwDecodedLimit = std::size_t{1} << 22;

// The decoder's tables. They are kept from one image to the next: nothing in them is cleared, since an
// image uses only the entries it defines itself.
struct LzwTables {
  // For each code: the code of the string without its last pixel, its last pixel, its length, where in
  // the decoded pixels it was put out first, and its first eight pixels (pixel i in bits 8i to 8i + 7,
  // zeros past the end of a shorter string), which put out a short string in one piece.
  std::array<std::uint16_t, kLzwCodes> prefix{};
  std::array<std::uint8_t, kLzwCodes> suffix{};
  std::array<std::uint16_t, kLzwCodes> length{};
  std::array<std::uint32_t, kLzwCodes> start{};
  std::array<std::uint64_t, kLzwCodes> head{};
  // The image's pixels in the order the data gives them, so that a string is a copy of an earlier one.
  std::vector<std::uint8_t> decoded;
  // An image of more pixels than this keeps only these; the strings after them are built one pixel at
  // a time from the prefix chain, here.
  std::size_t decoded_limit = kLzwDecodedLimit;
  std::array<std::uint8_t, kLzwCodes + kLzwCopyBytes> expansion{};
};

struct GifImageShape {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  bool interlaced = false;
};

// Where the pixels go: an area of width x height (the screen) whose top-left pixel takes the image's
// first. Pixels outside the area are dropped.
struct PixelSink {
  int width = 0;
  int height = 0;
  // A run of pixels on row y from column x, wholly inside the area.
  std::function<void(int x, int y, std::span<const std::uint8_t> run)> write;
  // Asked after each row of the image is placed; true ends the decoding there.
  std::function<bool()> stop;
};

enum class LzwOutcome {
  Ended,    // the end code came
  Stopped,  // the stop callback asked for it
  Damaged,  // the data cannot be decoded further; the pixels decoded so far are placed
};

// Decodes GIF LZW data (codes least significant bit first, growing from min_code_size + 1 bits to 12)
// and places its pixels row by row, in the four interlace passes when the image is interlaced. Pixels
// past width x height are decoded and dropped. A code below the clear code is a pixel of that index (its
// low 8 bits). Once the table holds 4,096 codes it takes no more until a clear code. The data is damaged
// when its minimum code size is above 11, a code names a string not defined yet, or it ends before an
// end code; reading never goes past the data, the tables or the sink's area.
LzwOutcome DecodeGifImage(std::span<const std::uint8_t> data, int min_code_size, const GifImageShape& shape,
                          LzwTables& tables, const PixelSink& sink);

}  // namespace tintor
