/*
 * Checks the BSV code from the header bytes up to whole files, mostly against one 17-byte picture
 * of 3 x 2 pixels. The first tests take the two layers apart: the 7-byte file header, and the
 * block behind it with its width word, height word and pixels. The later ones join them in two
 * ways, a lenient load that copies data into a caller's buffer and a strict decode that throws
 * FormatError with a reason. The last group feeds block headers with bad sizes to the block
 * reader. No test depends on another having run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/bsv_format.h"
#include "format/image_block.h"
#include "tests/support/bsv_fixtures.h"

namespace tintor {
namespace {

using fixtures::kThreeByTwoFile;

// The length 10 is the 4 bytes of block words plus 3 x 2 pixels. Only the header's own range is
// compared, so the picture data that follows in the fixture does not matter.
TEST(BsvHeader, EncodesMarkerSegmentOffsetAndLength) {
  const std::array<std::uint8_t, kBsvHeaderBytes> header = EncodeBsvHeader(10);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), kThreeByTwoFile.begin()));

  // A full-screen block, 4 + 320 x 200 bytes, has a length above 32,767, so the length field must
  // be handled as unsigned.
  const std::array<std::uint8_t, kBsvHeaderBytes> scratch = EncodeBsvHeader(64004);
  EXPECT_EQ(scratch[5], 0x04);  // 64,004 = 0xFA04
  EXPECT_EQ(scratch[6], 0xFA);
}

TEST(BsvHeader, DecodesWhatItEncodesAndNeedsSevenBytes) {
  // The whole file is passed, so this also shows that bytes behind the header do not disturb the
  // decoding.
  const std::optional<BsvHeader> header = DecodeBsvHeader(kThreeByTwoFile);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->marker, kBsvMarker);
  EXPECT_EQ(header->segment, kBsvSegment);
  EXPECT_EQ(header->offset, kBsvOffset);
  EXPECT_EQ(header->length, 10);

  EXPECT_FALSE(DecodeBsvHeader(std::span(kThreeByTwoFile).first(6)));
}

TEST(ImageBlock, ReadsTheBlockOfAFile) {
  // The block reader expects the width word first, so the file header has to be cut off before the
  // call.
  const std::optional<ImageBlock> block = ReadImageBlock(std::span(kThreeByTwoFile).subspan(kBsvHeaderBytes));
  ASSERT_TRUE(block);
  EXPECT_EQ(block->width, 3);
  EXPECT_EQ(block->height, 2);
  EXPECT_EQ(block->At(0, 0), 0x01);
  // Pixels run row by row: column 2 of row 1 is index 1 x 3 + 2 = 5, the last of the six.
  EXPECT_EQ(block->At(2, 1), 0xFF);
}

TEST(ImageBlock, WritesTheHeaderOfAFullScreenBlock) {
  BlockBuffer buffer{};
  WriteImageBlockHeader(buffer, 320, 200);
  EXPECT_EQ(buffer[0], 0x00);  // 2,560 = 0x0A00
  EXPECT_EQ(buffer[1], 0x0A);
  EXPECT_EQ(buffer[2], 200);
  EXPECT_EQ(buffer[3], 0);
  // The block gets its pixel count from the words just written: 2,560 / 8 x 200.
  const std::optional<ImageBlock> block = ReadImageBlock(buffer);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->pixels.size(), 64000U);
}

// The bytes of a file, as much of them as a reader has, loaded into a buffer of 12 bytes that holds 0xAA.
struct LoadCase {
  const char* what;
  std::vector<std::uint8_t> file;
  BsvLoad result;
  // All 12 bytes are compared, so a write past the copied data shows up as a lost 0xAA.
  std::vector<std::uint8_t> buffer_after;
};

// The length is held against the buffer before the data is counted: 13 with no data gives
// LongerThanBuffer, not ShortFile, and copies nothing. A short file, in contrast, leaves its
// partial data in the buffer.
TEST(BsvLoad, CopiesTheDataTheHeaderSaysWhenTheBufferHoldsIt) {
  const std::vector<std::uint8_t> header_of_3 = {0xFD, 0, 0, 0, 0, 3, 0};
  const std::vector<std::uint8_t> untouched(12, 0xAA);
  // clang-format off
  const LoadCase cases[] = {
      {"the 3 x 2 picture", {kThreeByTwoFile.begin(), kThreeByTwoFile.end()}, BsvLoad::Loaded,
       {0x18, 0x00, 0x02, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0xFF, 0xAA, 0xAA}},
      {"no bytes", {}, BsvLoad::ShortFile, untouched},
      {"six header bytes", {0xFD, 0, 0, 0, 0, 3}, BsvLoad::ShortFile, untouched},
      {"a header saying no data", {0xFD, 0, 0, 0, 0, 0, 0}, BsvLoad::Loaded, untouched},
      {"two of three data bytes: they are copied", {0xFD, 0, 0, 0, 0, 3, 0, 7, 8}, BsvLoad::ShortFile,
       {7, 8, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"bytes past the length are not copied", {0xFD, 0, 0, 0, 0, 1, 0, 7, 8}, BsvLoad::Loaded,
       {7, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"any marker", {0x00, 0, 0, 0, 0, 1, 0, 7}, BsvLoad::Loaded,
       {7, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"a length of 13 for a buffer of 12", {0xFD, 0, 0, 0, 0, 13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
       BsvLoad::LongerThanBuffer, untouched},
      {"a length of 13 and no data", {0xFD, 0, 0, 0, 0, 13, 0}, BsvLoad::LongerThanBuffer, untouched},
  };
  // clang-format on
  for (const LoadCase& c : cases) {
    // A fresh buffer for each case, so bytes copied by one cannot pass for the result of the next.
    std::vector<std::uint8_t> buffer(12, 0xAA);
    EXPECT_EQ(LoadBsv(c.file, buffer), c.result) << c.what;
    EXPECT_EQ(buffer, c.buffer_after) << c.what;
  }
  // What a reader needs to read of a file: the header and the data, or the header alone when the data
  // would not fit.
  EXPECT_EQ(BsvBytesUsed(*DecodeBsvHeader(header_of_3), 12), 10U);
  EXPECT_EQ(BsvBytesUsed(*DecodeBsvHeader(header_of_3), 2), 7U);
}

// A whole file as the converter reads it: the block, or the reason it is refused.
struct BlockFileCase {
  const char* what;
  std::vector<std::uint8_t> file;
  const char* refusal;  // nullptr: the block is read
};

// Unlike the load above, this decode insists on the marker and on a length that covers the block.
// A longer length is accepted.
TEST(BsvBlockFile, TakesOnlyAWholeBlockBehindTheMarker) {
  const std::vector<std::uint8_t> three_by_two(kThreeByTwoFile.begin(), kThreeByTwoFile.end());
  std::vector<std::uint8_t> in_cells = three_by_two;  // a BSAVE of the block's array, whole 4-byte cells
  // The 10 bytes of the block round up to 12, three cells. The two bytes added next keep the file
  // as long as its header says.
  in_cells[5] = 12;
  in_cells.insert(in_cells.end(), {0, 0});
  std::vector<std::uint8_t> other_marker = three_by_two;
  other_marker[0] = 0xFE;
  std::vector<std::uint8_t> short_length = three_by_two;
  // The file keeps all its bytes, so it is the header's claim of 9 that gets it refused.
  short_length[5] = 9;
  // clang-format off
  const BlockFileCase cases[] = {
      {"the 3 x 2 picture", three_by_two, nullptr},
      {"a length past the block, as an array in cells is saved", in_cells, nullptr},
      {"another marker", other_marker, "no BSV file: its first byte is 0xFE, not 0xFD"},
      {"a length one short of the block", short_length,
       "its header says 9 data bytes, fewer than its block of 3 x 2 pixels takes (10)"},
      {"a length of 2: the block's words past it", {0xFD, 0, 0, 0, 0, 2, 0, 0x08, 0, 1, 0, 7},
       "its header says 2 data bytes, fewer than its block of 1 x 1 pixels takes (5)"},
      {"six bytes", {0xFD, 0, 0, 0, 0, 5}, "the file is shorter than a BSV header (7 bytes)"},
      {"one data byte of five", {0xFD, 0, 0, 0, 0, 5, 0, 0x08}, "the file is shorter than its header says"},
      {"a length past the block buffer", {0xFD, 0, 0, 0, 0, 0x05, 0xFA},
       "its header says more data than a picture block of 64,004 bytes"},
      {"a width word of 12", {0xFD, 0, 0, 0, 0, 5, 0, 12, 0, 1, 0, 7},
       "holds no picture block (a width of 1 to 320 and a height of 1 to 200)"},
  };
  // clang-format on
  for (const BlockFileCase& c : cases) {
    try {
      const ImageBlock block = DecodeBsvBlock(c.file);
      // Reaching this line means the file was read, so a case that expects a refusal fails here.
      EXPECT_EQ(c.refusal, nullptr) << c.what;
      // The accepted cases all hold the same picture, so fixed values will do.
      EXPECT_EQ(block.width, 3) << c.what;
      EXPECT_EQ(block.height, 2) << c.what;
      EXPECT_EQ(block.At(2, 1), 0xFF) << c.what;
    } catch (const FormatError& error) {
      EXPECT_EQ(error.reason, c.refusal == nullptr ? "(read)" : c.refusal) << c.what;
    }
  }
}

// Headers a foreign file may carry, in a buffer of `buffer_bytes`.
struct HeaderCase {
  const char* name;
  std::uint16_t width_word;
  std::uint16_t height_word;
  // Counts the four header bytes too: one pixel needs 5.
  std::size_t buffer_bytes;
  bool accepted;
};

class ImageBlockHeaders : public testing::TestWithParam<HeaderCase> {};

TEST_P(ImageBlockHeaders, AcceptsOnlyWhatACaptureCanMake) {
  const HeaderCase& c = GetParam();
  std::vector<std::uint8_t> buffer(c.buffer_bytes);
  // The 3-byte case has no room for the two words, and writing them would run past the vector.
  if (buffer.size() >= kImageBlockHeaderBytes) {
    buffer[0] = static_cast<std::uint8_t>(c.width_word & 0xFF);
    buffer[1] = static_cast<std::uint8_t>(c.width_word >> 8);
    buffer[2] = static_cast<std::uint8_t>(c.height_word & 0xFF);
    buffer[3] = static_cast<std::uint8_t>(c.height_word >> 8);
  }
  EXPECT_EQ(ReadImageBlock(buffer).has_value(), c.accepted);
}

// Big buffers make sure the size limit alone refuses: 2568 is 321 pixels, which 70,000 bytes could
// hold. The 80 x 10 case is the reverse, a valid size of 10 x 10 pixels needing 104 bytes and
// given 103.
INSTANTIATE_TEST_SUITE_P(ForeignFiles, ImageBlockHeaders,
                         testing::Values(HeaderCase{"OnePixel", 8, 1, 5, true},
                                         HeaderCase{"WholeScreen", 2560, 200, kBlockBufferBytes, true},
                                         HeaderCase{"WidthWordZero", 0, 1, 100, false},
                                         HeaderCase{"WidthWordNotAMultipleOf8", 12, 1, 100, false},
                                         HeaderCase{"WidthWordAbove2560", 2568, 1, 70000, false},
                                         HeaderCase{"HeightZero", 8, 0, 100, false},
                                         HeaderCase{"HeightAbove200", 8, 201, 1000, false},
                                         HeaderCase{"PixelsOneBytePastTheBuffer", 80, 10, 4 + 100 - 1, false},
                                         HeaderCase{"LargestWidthWord", 0xFFF8, 1, 70000, false},
                                         HeaderCase{"BufferShorterThanAHeader", 8, 1, 3, false}),
                         [](const testing::TestParamInfo<HeaderCase>& param_info) {
                           // GoogleTest builds the test names from these, so they must be unique
                           // and free of spaces.
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace tintor
