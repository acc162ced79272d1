// The LZW decoder on hand-made code streams: what it places where, how damaged data ends it, the
// interlace passes, and the stop callback.
#include "format/lzw_decoder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/format/gif_decoding.h"
#include "tests/support/gif_fixtures.h"

namespace tintor::testing {
namespace {

using fixtures::CodeStream;
using fixtures::LiteralData;

// The first `count` pixels of row 0.
std::vector<int> FirstRow(const DecodedArea& area, int count) {
  std::vector<int> pixels;
  for (int x = 0; x < count; ++x) pixels.push_back(area.At(x, 0));
  return pixels;
}

struct StreamCase {
  const char* what;
  int min_code_size;
  std::vector<std::uint8_t> data;
  std::vector<int> pixels;  // row 0 from column 0 after decoding; kUntouched where nothing was placed
  LzwOutcome outcome;
};

constexpr int U = kUntouched;

TEST(LzwDecoder, HandMadeStreamsPlaceTheirPixelsOrEndAsDamaged) {
  const StreamCase cases[] = {
      {"two colours, m = 2",
       2,
       {0x44,   // clear 4, pixel 0 (3 bits each), the low 2 bits of pixel 1
        0x5C},  // its last bit; code 6 = "0 1" (3 bits); end 5 (4 bits: the table reached 8)
       {0, 1, 0, 1, U},
       LzwOutcome::Ended},
      {"a code equal to the next free code",
       2,
       {0x44,   // clear 4, pixel 0, pixel 1 begins
        0x8C,   // pixel 1 ends, code 6 = "0 1", code 8 (4 bits) begins
        0x05},  // code 8 = N: "0 1" and its own first pixel again; end 5
       {0, 1, 0, 1, 0, 1, 0, U},
       LzwOutcome::Ended},
      {"a clear code in the middle",
       2,
       {0x44, 0x4C,   // clear, 0, 1, code 6 = "0 1", then clear at 4 bits
        0x81, 0x0B},  // back to 3 bits: 1, 0, code 6 now "1 0"; end at 4 bits
       {0, 1, 0, 1, 1, 0, 1, 0, U},
       LzwOutcome::Ended},
      {"data that does not begin with a clear code",
       2,
       {0x88, 0x0B},  // 0, 1, code 6 = "0 1", end: decoded as after a clear
       {0, 1, 0, 1, U},
       LzwOutcome::Ended},
      {"a code above the next free code",
       2,
       {0xC4, 0x01},  // clear, 0, then 7 while the next free code is 6
       {0, U},
       LzwOutcome::Damaged},
      {"a string code before any string is defined",
       2,
       {0x06},  // 6 as the first code
       {U},
       LzwOutcome::Damaged},
      {"data that ends without an end code",
       3,
       {0x18, 0x32},  // clear 8, pixels 1, 2 and 3 (4 bits each), then no more bits
       {1, 2, 3, U},
       LzwOutcome::Damaged},
      {"no data at all", 2, {}, {U}, LzwOutcome::Damaged},
      {"a minimum code size of 12", 12, {0x00, 0x10, 0x01, 0x10}, {U}, LzwOutcome::Damaged},
      {"a minimum code size of 255", 255, {0x44, 0x5C}, {U}, LzwOutcome::Damaged},
  };
  for (const StreamCase& c : cases) {
    const DecodedArea area = DecodeOnto(c.data, c.min_code_size, {.width = 16, .height = 1}, 16, 1);
    EXPECT_EQ(FirstRow(area, static_cast<int>(c.pixels.size())), c.pixels) << c.what;
    EXPECT_EQ(area.outcome, c.outcome) << c.what;
  }
}

TEST(LzwDecoder, EveryMinimumCodeSizeUpTo11DecodesItsPixels) {
  for (int m = 0; m <= kMaxMinCodeSize; ++m) {
    std::vector<int> pixels;
    for (int i = 0; i < 40; ++i) pixels.push_back((i * 7) % (1 << m));
    const DecodedArea area = DecodeOnto(LiteralData(m, pixels), m, {.width = 40, .height = 1}, 40, 1);
    std::vector<int> expected;
    for (const int pixel : pixels)
      expected.push_back(pixel & 0xFF);  // pixels of 9 bits and more: their low 8
    EXPECT_EQ(FirstRow(area, 40), expected) << "m = " << m;
    EXPECT_EQ(area.outcome, LzwOutcome::Ended) << "m = " << m;
  }
}

// 4,091 pixels fill the table (codes 6 to 4095 for m = 2); the codes after it are still 12 bits wide and
// add nothing, and code 6 still means the first two pixels.
TEST(LzwDecoder, AFullTableWithoutAClearCodeTakesNoMoreEntries) {
  CodeStream stream(2);
  stream.Clear();
  std::vector<int> pixels;
  for (int i = 0; stream.NextCode() < 4096; ++i) {
    pixels.push_back((i * i + i / 3) % 4);
    stream.Code(pixels.back());
  }
  ASSERT_EQ(stream.Bits(), 12);
  stream.Codes({6, 4095, 3}).End();
  const int width = static_cast<int>(pixels.size()) + 2 + 2 + 1;
  const DecodedArea area =
      DecodeOnto(stream.Bytes(), 2, {.width = static_cast<std::uint16_t>(width), .height = 1}, width, 1);
  std::vector<int> expected(pixels.begin(), pixels.end());
  // Entry k holds the literals k - 6 and k - 5.
  expected.insert(expected.end(), {pixels[0], pixels[1], pixels[4095 - 6], pixels[4095 - 5], 3});
  EXPECT_EQ(FirstRow(area, width), expected);
  EXPECT_EQ(area.outcome, LzwOutcome::Ended);
}

// Pixel 1, then each code the one being defined: strings of 2, 3, ... 4,091 pixels of 1; then pixel 2.
// More pixels than the decoder keeps, so the longest strings are built from their prefix chains too.
TEST(LzwDecoder, StringsAsLongAsTheTableAllowsAreExpanded) {
  CodeStream stream(2);
  stream.Clear().Code(1);
  while (stream.NextCode() < 4096) stream.Code(stream.NextCode());
  stream.Codes({4095, 2}).End();
  const std::uint64_t ones = 1 + (4091ULL * 4092 / 2 - 1) + 4091;
  const int width = 4096;
  const int height = static_cast<int>(ones / width) + 1;
  for (const std::size_t kept : {std::size_t{1} << 22, std::size_t{5000}}) {
    LzwTables tables;
    tables.decoded_limit = kept;
    const DecodedArea area =
        DecodeOnto(stream.Bytes(), 2, {.width = width, .height = static_cast<std::uint16_t>(height)}, width,
                   height, -1, &tables);
    const auto first_other =
        std::find_if(area.pixels.begin(), area.pixels.end(), [](int p) { return p != 1; });
    EXPECT_EQ(static_cast<std::uint64_t>(first_other - area.pixels.begin()), ones) << "kept " << kept;
    EXPECT_EQ(*first_other, 2) << "kept " << kept;
    EXPECT_EQ(area.outcome, LzwOutcome::Ended) << "kept " << kept;
  }
}

// Each row's pixel is its place in the data; the passes put the rows at 0, 8, ...; 4, 12, ...; 2, 6, ...;
// 1, 3, ..., skipping a pass that would start at or past the image's height.
TEST(LzwDecoder, InterlacedRowsComeInTheFourPasses) {
  const std::vector<std::vector<int>> rows_in_data_order = {
      {0},
      {0, 1},
      {0, 2, 1},
      {0, 2, 1, 3},
      {0, 4, 2, 1, 3},
      {0, 4, 2, 1, 3, 5},
      {0, 4, 2, 6, 1, 3, 5, 7},
      {0, 8, 4, 2, 6, 1, 3, 5, 7},
  };
  for (const std::vector<int>& rows : rows_in_data_order) {
    const int height = static_cast<int>(rows.size());
    std::vector<int> pixels(rows.size());
    std::iota(pixels.begin(), pixels.end(), 0);
    const DecodedArea area =
        DecodeOnto(LiteralData(4, pixels), 4,
                   {.width = 1, .height = static_cast<std::uint16_t>(height), .interlaced = true}, 1, 16);
    EXPECT_EQ(area.run_rows, rows) << "height " << height;
    for (int i = 0; i < height; ++i)
      EXPECT_EQ(area.At(0, rows[static_cast<std::size_t>(i)]), i) << "height " << height;
    EXPECT_EQ(area.At(0, height), kUntouched) << "height " << height;
    EXPECT_EQ(area.stops_asked, height) << "height " << height;
  }
}

TEST(LzwDecoder, PixelsOutsideTheImageOrTheAreaAreDropped) {
  struct Case {
    const char* what;
    GifImageShape shape;
    int pixel_count;
    std::vector<int> row_0;  // the area's first row, 6 pixels
    std::vector<int> row_1;
  };
  const Case cases[] = {
      {"more data than width x height",
       {.width = 2, .height = 1},
       10,
       {0, 1, U, U, U, U},
       {U, U, U, U, U, U}},
      {"rows wider than the area", {.width = 8, .height = 2}, 16, {0, 1, 2, 3, 4, 5}, {8, 9, 10, 11, 12, 13}},
      {"a width of 40,000 (unsigned)",
       {.width = 40000, .height = 1},
       40000,
       {0, 1, 2, 3, 4, 5},
       {U, U, U, U, U, U}},
      {"a width of 0", {.width = 0, .height = 5}, 10, {U, U, U, U, U, U}, {U, U, U, U, U, U}},
  };
  for (const Case& c : cases) {
    std::vector<int> pixels;
    for (int i = 0; i < c.pixel_count; ++i) pixels.push_back(i % 200);
    const DecodedArea area = DecodeOnto(LiteralData(8, pixels), 8, c.shape, 6, 2);
    EXPECT_EQ(FirstRow(area, 6), c.row_0) << c.what;
    std::vector<int> row_1;
    for (int x = 0; x < 6; ++x) row_1.push_back(area.At(x, 1));
    EXPECT_EQ(row_1, c.row_1) << c.what;
    EXPECT_EQ(area.outcome, LzwOutcome::Ended) << c.what;
  }
}

TEST(LzwDecoder, TheStopCallbackEndsTheDecodingAfterARow) {
  std::vector<int> pixels(4 * 5);
  std::iota(pixels.begin(), pixels.end(), 0);
  const DecodedArea area = DecodeOnto(LiteralData(5, pixels), 5, {.width = 4, .height = 5}, 4, 5, 2);
  EXPECT_EQ(area.outcome, LzwOutcome::Stopped);
  EXPECT_EQ(area.stops_asked, 2);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(area.At(x, y), y < 2 ? y * 4 + x : kUntouched) << x << ", " << y;
  }
}

}  // namespace
}  // namespace tintor::testing
