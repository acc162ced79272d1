// The blocks of a GIF87a file around its image data: what is taken, what is stepped over, what is refused.
#include "format/gif_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gif_fixtures.h"

namespace tintor::testing {
namespace {

using fixtures::GifFile;
using fixtures::GifRecipe;

GifLayout Layout(const std::vector<std::uint8_t>& file) {
  std::variant<GifLayout, GifRefusal> read = ReadGifLayout(file);
  EXPECT_TRUE(std::holds_alternative<GifLayout>(read)) << "refused";
  return std::holds_alternative<GifLayout>(read) ? std::get<GifLayout>(std::move(read)) : GifLayout{};
}

std::vector<std::uint8_t> Counting(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

// A 2 x 1 picture of 4 colours, by hand.
constexpr std::uint8_t kSmallFile[] = {
    'G',  'I',  'F',  '8',  '7', 'a',  // signature
    0x05, 0x00,                        // screen width 5 (not used)
    0x07, 0x00,                        // screen height 7 (not used)
    0x81,                              // packed: global table, 2^(1+1) = 4 entries
    0xC8,                              // background colour index 200: an index, not a colour
    0x00,                              // pixel aspect ratio
    0xFF, 0x80, 0x03,                  // colour 0
    0x04, 0x08, 0x0C,                  // colour 1
    0x00, 0x00, 0x00,                  // colour 2
    0x10, 0x20, 0x30,                  // colour 3
    0x2C,                              // image separator
    0x0A, 0x00, 0x14, 0x00,            // left 10, top 20 (not used)
    0x40, 0x9C,                        // width 40,000
    0x01, 0x00,                        // height 1
    0x40,                              // packed: interlaced, no local table
    0x02,                              // minimum code size
    0x02, 0x11, 0x22,                  // a sub-block of 2 bytes
    0x01, 0x33,                        // a sub-block of 1 byte
    0x00,                              // end of the data
    0x3B,                              // trailer
};

TEST(GifFormat, TakesTheImageDescriptorTheColoursAndTheGatheredData) {
  const GifLayout layout = Layout({std::begin(kSmallFile), std::end(kSmallFile)});
  EXPECT_EQ(layout.width, 40000);
  EXPECT_EQ(layout.height, 1);
  EXPECT_TRUE(layout.interlaced);
  EXPECT_EQ(layout.min_code_size, 2);
  EXPECT_EQ(layout.data, (std::vector<std::uint8_t>{0x11, 0x22, 0x33}));
  ASSERT_TRUE(layout.global_colours.has_value());
  EXPECT_FALSE(layout.local_colours.has_value());
  EXPECT_EQ(layout.global_colours->entries, 4);

  // The levels divided by 4 into entries 0..3; entry 0 is the table's own, the rest keep their values.
  PaletteTable palette;
  palette.fill(77);
  TakeGifColours(*layout.ImageColours(), palette);
  EXPECT_EQ(palette[0], PackPalette(63, 32, 0));
  EXPECT_EQ(palette[1], PackPalette(1, 2, 3));
  EXPECT_EQ(palette[2], 0);
  EXPECT_EQ(palette[3], PackPalette(4, 8, 12));
  EXPECT_EQ(palette[4], 77);
  EXPECT_EQ(palette[255], 77);
}

TEST(GifFormat, ALocalColourTableIsSteppedOverAndGivesTheImagesColours) {
  const std::vector<std::uint8_t> file =
      GifFile({.width = 3, .global_entries = 4, .local_entries = 8, .min_code_size = 3, .data = {9, 8, 7}});
  const GifLayout layout = Layout(file);
  EXPECT_EQ(layout.min_code_size, 3);
  EXPECT_EQ(layout.data, (std::vector<std::uint8_t>{9, 8, 7}));
  ASSERT_TRUE(layout.ImageColours().has_value());
  EXPECT_EQ(layout.ImageColours()->entries, 8);
  EXPECT_EQ(layout.ImageColours()->colours[1].red, fixtures::LocalRed(1));
  EXPECT_EQ(layout.global_colours->entries, 4);
}

TEST(GifFormat, ExtensionBlocksBeforeTheImageAreSteppedOver) {
  const GifLayout layout = Layout(GifFile({.width = 2, .height = 3, .extension = true, .data = {1, 2}}));
  EXPECT_EQ(layout.width, 2);
  EXPECT_EQ(layout.height, 3);
  EXPECT_EQ(layout.data, (std::vector<std::uint8_t>{1, 2}));
}

TEST(GifFormat, AFileWithoutColourTablesHasNoImageColours) {
  const GifLayout layout = Layout(GifFile({.global_entries = 0, .data = {1}}));
  EXPECT_FALSE(layout.ImageColours().has_value());
}

// The data holds the bytes the file has, and the missing count (read as 0) ends it. The bytes it lacks
// still count toward the limit: a sub-block that would reach position 32,000 is refused, held or not.
TEST(GifFormat, AFileThatEndsEarlyEndsItsDataWhereTheFileEnds) {
  std::vector<std::uint8_t> file = GifFile({.data = Counting(100)});
  file.resize(file.size() - 2 - 50);  // no trailer, no end count, the last 50 data bytes gone
  EXPECT_EQ(Layout(file).data, Counting(50));

  // The last sub-block's bytes would run from 31,817 to 32,000; the file ends at 31,990.
  const std::size_t header_bytes = GifFile({}).size() - 2;
  std::vector<std::uint8_t> cut_before_limit = GifFile({.data = Counting(32000 - header_bytes - 125 + 1)});
  cut_before_limit.resize(31990);
  const std::variant<GifLayout, GifRefusal> read = ReadGifLayout(cut_before_limit);
  ASSERT_TRUE(std::holds_alternative<GifRefusal>(read));
  EXPECT_EQ(std::get<GifRefusal>(read), GifRefusal::DataPastLimit);
}

TEST(GifFormat, OnlyGif87aFilesAreRead) {
  const std::vector<std::vector<std::uint8_t>> refused = {
      GifFile({.signature = "GIF89a"}),
      GifFile({.signature = "gif87a"}),
      {'G', 'I', 'F', '8', '7'},
      {'h', 'e', 'l', 'l', 'o', ',', ' ', 'G', 'I', 'F', '8', '7', 'a'},
      {},
  };
  for (const std::vector<std::uint8_t>& file : refused) {
    const std::variant<GifLayout, GifRefusal> read = ReadGifLayout(file);
    ASSERT_TRUE(std::holds_alternative<GifRefusal>(read)) << std::string(file.begin(), file.end());
    EXPECT_EQ(std::get<GifRefusal>(read), GifRefusal::NotGif87a) << std::string(file.begin(), file.end());
  }
}

// The header, the 16-colour table and the descriptor take 72 bytes; the data's sub-blocks follow. Only
// the first 32,000 bytes are taken in: whatever the file holds at position 32,000, it reads as 0.
TEST(GifFormat, TheWholePictureMustLieInTheFirst32000Bytes) {
  const std::size_t header_bytes = GifFile({}).size() - 2;
  const std::size_t sub_block_counts = 125;  // before the data byte at position 31,999
  const std::size_t data_to_31999 = 32000 - header_bytes - sub_block_counts;
  std::vector<std::uint8_t> to_31999 = GifFile({.data = Counting(data_to_31999)});
  ASSERT_EQ(to_31999.size(), 32000U + 2) << "the data's last byte at 31,999, its end count at 32,000";
  to_31999.resize(32000);
  while (to_31999.size() < 40000) {  // more sub-blocks in the file from position 32,000
    to_31999.push_back(200);
    to_31999.resize(to_31999.size() + 200, 0x55);
  }
  std::vector<std::uint8_t> to_32000 = GifFile({.data = Counting(data_to_31999 + 1)});
  to_32000.resize(40000);
  std::vector<std::uint8_t> small = GifFile({.data = Counting(30000)});
  small.resize(31000);

  EXPECT_EQ(Layout(small).data.size(), 30000U) << "a 31,000-byte file";
  EXPECT_EQ(Layout(to_31999).data.size(), data_to_31999) << "data to position 31,999";
  const std::variant<GifLayout, GifRefusal> past = ReadGifLayout(to_32000);
  ASSERT_TRUE(std::holds_alternative<GifRefusal>(past));
  EXPECT_EQ(std::get<GifRefusal>(past), GifRefusal::DataPastLimit) << "data to position 32,000";

  // An extension whose sub-blocks reach past the limit, before any image data.
  const std::vector<std::uint8_t> plain = GifFile({});
  std::vector<std::uint8_t> long_extension(plain.begin(), plain.begin() + 13 + 48);
  long_extension.insert(long_extension.end(), {0x21, 0xFE});
  while (long_extension.size() < 33000) {
    long_extension.push_back(255);
    long_extension.resize(long_extension.size() + 255, 'x');
  }
  const std::variant<GifLayout, GifRefusal> read = ReadGifLayout(long_extension);
  ASSERT_TRUE(std::holds_alternative<GifRefusal>(read));
  EXPECT_EQ(std::get<GifRefusal>(read), GifRefusal::ReadPastLimit);
}

}  // namespace
}  // namespace tintor::testing
