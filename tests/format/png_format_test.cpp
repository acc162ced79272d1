// PNG pictures in and out: every colour type and bit depth a file may have, and the indexed files the
// converter and the screenshots write.
#include "format/png_format.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/support/image_files.h"

namespace tintor {
namespace {

using testing::Bytes;
using testing::PngFile;
using testing::PngFixture;

constexpr int kWidth = 5;  // odd, so packed rows end in a part byte
constexpr int kHeight = 3;

// Sample values that differ from pixel to pixel and reach the top of the depth.
std::vector<std::uint16_t> Samples(int channels, int bit_depth) {
  const int top = (1 << bit_depth) - 1;
  std::vector<std::uint16_t> samples;
  // 37 shares no factor with a power of two, so the values pass through all levels before one
  // repeats: at depth 4 they go 0, 5, 10, 15, 4.
  for (int i = 0; i < kWidth * kHeight * channels; ++i)
    samples.push_back(static_cast<std::uint16_t>((i * 37) % (top + 1)));
  // At depth 8 the 15 samples of one channel run 0, 37, 74 and so on without meeting 255, so the
  // last is set to it.
  samples.back() = static_cast<std::uint16_t>(top);
  return samples;
}

// Entry i is (3i, 255 - i, i), the red wrapping at 256: entry 100 is (44, 155, 100). Blue alone
// keeps up to 256 entries apart, so a wrong or shifted entry shows in a comparison.
ColourList Palette(int entries) {
  ColourList palette;
  for (int i = 0; i < entries; ++i) {
    palette.push_back(
        {static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i)});
  }
  return palette;
}

TEST(PngFile, APalettePictureKeepsItsIndicesAndPaletteAtEveryDepth) {
  for (const bool interlaced : {false, true}) {
    for (const int depth : {1, 2, 4, 8}) {
      const std::vector<std::uint16_t> samples = Samples(1, depth);
      // A palette of 1 << depth entries covers any sample value, so the decoder has no entries to
      // add.
      const Picture picture = DecodePngFile(PngFile(
          {PNG_COLOR_TYPE_PALETTE, depth, kWidth, kHeight, interlaced, samples, Palette(1 << depth), {}}));
      ASSERT_TRUE(picture.Indexed()) << depth;
      EXPECT_EQ(picture.width, kWidth);
      EXPECT_EQ(picture.height, kHeight);
      EXPECT_EQ(picture.indices, std::vector<std::uint8_t>(samples.begin(), samples.end())) << depth;
      EXPECT_EQ(picture.palette, Palette(1 << depth)) << depth;
    }
  }
}

TEST(PngFile, AGreyPictureOfUpToEightBitsIndexesItsGreyLevels) {
  for (const int depth : {1, 2, 4, 8}) {
    const std::vector<std::uint16_t> samples = Samples(1, depth);
    const Picture picture =
        DecodePngFile(PngFile({PNG_COLOR_TYPE_GRAY, depth, kWidth, kHeight, false, samples, {}, {}}));
    ASSERT_TRUE(picture.Indexed()) << depth;
    EXPECT_EQ(picture.indices, std::vector<std::uint8_t>(samples.begin(), samples.end())) << depth;
    // The palette has all the levels of the depth, used or not, evenly spaced from black to white:
    // depth 2 steps by 255 / 3 = 85.
    ASSERT_EQ(picture.palette.size(), std::size_t{1} << depth);
    EXPECT_EQ(picture.palette.front(), (Rgb8{0, 0, 0}));
    EXPECT_EQ(picture.palette.back(), (Rgb8{255, 255, 255}));
  }
  const Picture four_levels =
      DecodePngFile(PngFile({PNG_COLOR_TYPE_GRAY, 2, 4, 1, false, {0, 1, 2, 3}, {}, {}}));
  EXPECT_EQ(four_levels.palette, (ColourList{{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}));
}

struct TrueColourCase {
  int colour_type;
  int bit_depth;
  std::vector<std::uint16_t> first_pixel;
  Rgb8 expected;
};

// The first pixel of each picture shows how its samples become a colour: 16-bit levels scaled to 8
// (65535 -> 255, 32896 -> 128), grey spread to red, green and blue, alpha laid over black.
TEST(PngFile, EveryOtherPictureIsTrueColour) {
  // Alpha scales each level: (200, 100, 50) under 128 is 200 * 128 / 255 = 100.4, then 50.2 and
  // 25.1, which come out as (100, 50, 25). 16-bit samples scale by 257: 32896 / 257 = 128.
  const TrueColourCase cases[] = {
      {PNG_COLOR_TYPE_GRAY, 16, {32896}, {128, 128, 128}},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 255}, {200, 200, 200}},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, {65535, 32896}, {128, 128, 128}},
      {PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}, {10, 20, 30}},
      {PNG_COLOR_TYPE_RGB, 16, {65535, 0, 32896}, {255, 0, 128}},
      {PNG_COLOR_TYPE_RGB_ALPHA, 8, {200, 100, 50, 0}, {0, 0, 0}},
      {PNG_COLOR_TYPE_RGB_ALPHA, 8, {200, 100, 50, 128}, {100, 50, 25}},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, {65535, 65535, 0, 65535}, {255, 255, 0}},
  };
  for (const TrueColourCase& c : cases) {
    const int channels = static_cast<int>(c.first_pixel.size());
    std::vector<std::uint16_t> samples = Samples(channels, c.bit_depth);
    std::copy(c.first_pixel.begin(), c.first_pixel.end(), samples.begin());
    const Picture picture =
        DecodePngFile(PngFile({c.colour_type, c.bit_depth, kWidth, kHeight, false, samples, {}, {}}));
    const std::string what =
        "type " + std::to_string(c.colour_type) + " depth " + std::to_string(c.bit_depth);
    ASSERT_FALSE(picture.Indexed()) << what;
    ASSERT_EQ(picture.colours.size(), std::size_t{kWidth * kHeight}) << what;
    EXPECT_EQ(picture.colours[0], c.expected) << what;
  }
}

TEST(PngFile, TransparencyOfAPalettePictureKeepsItsIndices) {
  const Picture picture =
      DecodePngFile(PngFile({PNG_COLOR_TYPE_PALETTE, 8, 3, 1, false, {0, 1, 2}, Palette(3), {0, 128, 255}}));
  ASSERT_TRUE(picture.Indexed());
  EXPECT_EQ(picture.indices, (std::vector<std::uint8_t>{0, 1, 2}));
  // Unlike the true-colour cases, alpha is not laid over black here: entry 0, fully transparent,
  // keeps its (0, 255, 0).
  EXPECT_EQ(picture.palette, Palette(3));
}

TEST(PngFile, AnIndexPastThePaletteShowsBlack) {
  const Picture picture =
      DecodePngFile(PngFile({PNG_COLOR_TYPE_PALETTE, 4, 3, 1, false, {0, 1, 9}, Palette(2), {}}));
  // The file names 2 colours but 4 bits can hold indices up to 15. The palette is lengthened to
  // the highest index used plus one, 9 + 1 = 10, so looking up a decoded index stays in range.
  ASSERT_EQ(picture.palette.size(), 10U);
  EXPECT_EQ(picture.palette[9], (Rgb8{0, 0, 0}));
  EXPECT_EQ(picture.indices[2], 9);
}

// The IHDR chunk: its width at bytes 16..19, height 20..23, bit depth 24, colour type 25.
TEST(PngFile, IndexedFilesUseTheFewestBitsTheirPaletteNeeds) {
  // The counts lie at the edges of the depths. PNG palettes allow 1, 2, 4 or 8 bits, so 5 entries,
  // which need 3, take 4, and 17, which need 5, take 8.
  for (const auto& [entries, depth] : {std::pair{2, 1}, {4, 2}, {5, 4}, {16, 4}, {17, 8}, {256, 8}}) {
    std::vector<std::uint8_t> indices;
    for (int i = 0; i < 7 * 3; ++i) indices.push_back(static_cast<std::uint8_t>((i * 5) % entries));
    const Bytes file = EncodeIndexedPng(7, 3, indices, Palette(entries));
    EXPECT_EQ(file[24], depth) << entries;
    EXPECT_EQ(file[25], PNG_COLOR_TYPE_PALETTE) << entries;
    const Picture back = DecodePngFile(file);
    EXPECT_EQ(back.indices, indices) << entries;
    // The palette keeps its full length: 21 pixels cannot use all 256 entries, yet none is
    // dropped.
    EXPECT_EQ(back.palette, Palette(entries)) << entries;
  }
}

TEST(PngFile, AnRgbFileReadsBackAsItsColours) {
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3};
  const Picture back = DecodePngFile(EncodeRgbPng(2, 2, rgb));
  EXPECT_EQ(back.colours, (std::vector<Rgb8>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 2, 3}}));
}

void ExpectRefused(const Bytes& file, const std::string& what) {
  EXPECT_THROW(DecodePngFile(file), FormatError) << what;
}

TEST(PngFile, RefusesBrokenFilesWithLibpngsReason) {
  const Bytes good =
      PngFile({PNG_COLOR_TYPE_PALETTE, 8, kWidth, kHeight, false, Samples(1, 8), Palette(256), {}});
  ExpectRefused({}, "no bytes");
  ExpectRefused(Bytes(good.begin(), good.begin() + 8), "the signature alone");
  // The closing IEND chunk is 12 bytes, so losing 20 also takes the checksum and the last 4 data
  // bytes of the chunk before it.
  ExpectRefused(Bytes(good.begin(), good.end() - 20), "cut inside the picture data");
  Bytes damaged = good;
  damaged[20] ^= 0x01;  // the height, so the header's checksum no longer matches
  ExpectRefused(damaged, "a damaged header");
  Bytes not_png = good;
  not_png[1] = 'Q';
  try {
    DecodePngFile(not_png);
    ADD_FAILURE() << "a file that is no PNG was read";
  } catch (const FormatError& error) {
    EXPECT_FALSE(error.reason.empty());
  }
}

// A part read alone holds the very pixels it holds in the whole picture, of every kind of sample, interlaced
// or not: corners, a single pixel, a whole row, a whole column.
TEST(PngFile, APartHoldsThePixelsItHoldsInTheWholePicture) {
  // Both sizes exceed one 8 x 8 interlace tile and are no multiple of 8, so the passes meet tiles
  // cut off at the right and bottom.
  constexpr int kPartWidth = 13;
  constexpr int kPartHeight = 11;
  // The numbers are x, y, width and height. (12, 10) is the last pixel, and each part ends within
  // the 13 x 11 picture, as a part past its edge throws.
  const PictureRegion parts[] = {{0, 0, kPartWidth, kPartHeight},
                                 {3, 2, 5, 4},
                                 {12, 10, 1, 1},
                                 {0, 10, kPartWidth, 1},
                                 {7, 0, 1, kPartHeight}};
  for (const auto& [colour_type, depth] : {std::pair{PNG_COLOR_TYPE_PALETTE, 4},
                                           {PNG_COLOR_TYPE_GRAY, 16},
                                           {PNG_COLOR_TYPE_RGB_ALPHA, 8},
                                           {PNG_COLOR_TYPE_RGB, 16}}) {
    for (const bool interlaced : {false, true}) {
      const int channels = colour_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                           : colour_type == PNG_COLOR_TYPE_RGB     ? 3
                                                                   : 1;
      std::vector<std::uint16_t> samples;
      for (int i = 0; i < kPartWidth * kPartHeight * channels; ++i)
        samples.push_back(static_cast<std::uint16_t>((i * 7919) % (1 << depth)));
      const Bytes file = PngFile({colour_type,
                                  depth,
                                  kPartWidth,
                                  kPartHeight,
                                  interlaced,
                                  samples,
                                  colour_type == PNG_COLOR_TYPE_PALETTE ? Palette(16) : ColourList{},
                                  {}});
      const Picture whole = DecodePngFile(file);
      const std::string what = "type " + std::to_string(colour_type) + " depth " + std::to_string(depth) +
                               (interlaced ? " interlaced" : "");
      for (const PictureRegion& part : parts) {
        const Picture read = DecodePngFile(file, part);
        // The whole picture, cut afterwards, is the reference. Comparing indices, colours and
        // palette together means a part must also come back in the same form, indexed or true
        // colour.
        const Picture expected = PartOfPicture(whole, part);
        EXPECT_EQ(read.width, part.width) << what;
        EXPECT_EQ(read.height, part.height) << what;
        EXPECT_EQ(read.indices, expected.indices) << what << " part at " << part.x << "," << part.y;
        EXPECT_EQ(read.colours, expected.colours) << what << " part at " << part.x << "," << part.y;
        EXPECT_EQ(read.palette, expected.palette) << what;
      }
    }
  }
  const Bytes file =
      PngFile({PNG_COLOR_TYPE_GRAY, 8, 4, 3, false, std::vector<std::uint16_t>(12, 9), {}, {}});
  EXPECT_EQ(PngPictureSize(file).width, 4);
  EXPECT_EQ(PngPictureSize(file).height, 3);
  try {
    // Columns 2 to 4 are asked for, but the last column is 3: 2 + 3 = 5 exceeds the width of 4.
    DecodePngFile(file, PictureRegion{2, 0, 3, 1});
    ADD_FAILURE() << "a part past the picture was read";
  } catch (const FormatError& error) {
    EXPECT_EQ(error.reason, "the part 3 x 1 pixels from (2, 0) reaches past the picture of 4 x 3 pixels");
  }
}

// A header asking for 10,000 x 10,000 pixels, of which the file holds the first row: the whole is refused
// before anything that size is made, and a part of that row is read, the rows below it never looked for.
TEST(PngFile, RefusesAPictureLargerThanTheLimitButReadsAPartOfIt) {
  std::vector<std::uint16_t> row(10000, 0);
  row[5] = 200;
  // Made as a valid picture one row high, then given its false height by hand, so the row's data
  // is real.
  Bytes header = PngFile({PNG_COLOR_TYPE_GRAY, 8, 10000, 1, false, row, {}, {}});
  header[20] = 0x00;  // height 10,000 = 0x2710
  header[21] = 0x00;
  header[22] = 0x27;
  header[23] = 0x10;
  // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from offset
  // 12, stored high byte first at 29 to 32. Left stale, the file would be refused for its header
  // instead of its size.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), header.data() + 12, 17));
  for (int i = 0; i < 4; ++i) header[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  try {
    DecodePngFile(header);
    ADD_FAILURE() << "a picture past the limit was read";
  } catch (const FormatError& error) {
    // The reason is compared whole, because a FormatError for the missing rows would also land
    // here and prove nothing about the limit.
    EXPECT_EQ(error.reason,
              "the picture is too large: 10000 x 10000 pixels, more than the 33554432 read at once");
  }
  // Columns 4 to 6 of row 0; the only nonzero sample, 200, is in column 5 and so comes in the
  // middle.
  const Picture part = DecodePngFile(header, PictureRegion{4, 0, 3, 1});
  EXPECT_EQ(part.indices, (std::vector<std::uint8_t>{0, 200, 0}));
  // Passing a region does not lift the refusal when it names all 100,000,000 pixels.
  EXPECT_THROW(DecodePngFile(header, PictureRegion{0, 0, 10000, 10000}), FormatError);
}

}  // namespace
}  // namespace tintor
