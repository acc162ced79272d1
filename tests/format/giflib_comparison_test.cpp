// The GIF reader beside giflib on the same files: every pixel on the screen and every palette entry.
// The files are ImageMagick's GIF87a output of many kinds of picture, and hand-made ones for what no
// encoder at hand writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/format/gif_decoding.h"
#include "tests/support/gif_corpus.h"
#include "tests/support/gif_fixtures.h"
#include "tests/support/giflib_oracle.h"

namespace tintor::testing {
namespace {

using fixtures::CodedData;
using fixtures::CodeStream;
using fixtures::GifFile;
using fixtures::GifRecipe;
using fixtures::LiteralData;
using fixtures::OneColourData;
using fixtures::PixelByPixelData;

constexpr std::int32_t kPaletteUntouched = -5;

// Decodes the file as the reader does onto an area (the screen unless said) and compares it with giflib's
// picture cropped to the area; the pixels outside the image keep what they held. `kept` bounds the
// pixels the decoder keeps to copy strings from.
void ExpectAsGiflibDecodes(const std::vector<std::uint8_t>& file, int width = 320, int height = 200,
                           std::size_t kept = kLzwDecodedLimit) {
  const std::optional<GiflibImage> peer = DecodeWithGiflib(file);
  ASSERT_TRUE(peer.has_value()) << "giflib refuses the file";
  const std::variant<GifLayout, GifRefusal> read = ReadGifLayout(file);
  ASSERT_TRUE(std::holds_alternative<GifLayout>(read)) << "refused";
  const GifLayout& layout = std::get<GifLayout>(read);

  auto tables = std::make_unique<LzwTables>();
  tables->decoded_limit = kept;
  const DecodedArea area =
      DecodeOnto(layout.data, layout.min_code_size, ShapeOf(layout), width, height, -1, tables.get());
  EXPECT_NE(area.outcome, LzwOutcome::Damaged);
  int mismatches = 0;
  std::ostringstream first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int expected = x < peer->width && y < peer->height ? peer->At(x, y) : kUntouched;
      if (area.At(x, y) == expected) continue;
      if (mismatches++ == 0)
        first << "first at (" << x << ", " << y << "): " << int{area.At(x, y)} << " for " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0) << first.str();

  PaletteTable palette;
  palette.fill(kPaletteUntouched);
  if (layout.ImageColours()) TakeGifColours(*layout.ImageColours(), palette);
  for (std::size_t j = 0; j < palette.size(); ++j) {
    const std::int32_t expected =
        j < peer->colours.size()
            ? PackPalette(peer->colours[j].Red / 4, peer->colours[j].Green / 4, peer->colours[j].Blue / 4)
            : kPaletteUntouched;
    EXPECT_EQ(palette[j], expected) << "palette entry " << j;
  }
}

class GiflibComparison : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("tintor-gif-corpus-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*directory_);
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*directory_);
    delete directory_;
  }
  static std::filesystem::path* directory_;
};
std::filesystem::path* GiflibComparison::directory_ = nullptr;

TEST_F(GiflibComparison, ImageMagicksPicturesDecodeAsGiflibDecodesThem) {
  for (const CorpusPicture& picture : kGifCorpus) {
    SCOPED_TRACE(picture.name);
    const std::vector<std::uint8_t> file = MakeCorpusPicture(*directory_, picture);
    ASSERT_LE(file.size(), kGifFileLimit);
    ExpectAsGiflibDecodes(file);
    // Keeping only the first pixels, the strings after them are built from their prefix chains.
    SCOPED_TRACE("keeping 1,000 pixels");
    ExpectAsGiflibDecodes(file, 320, 200, 1000);
  }
}

struct HandMade {
  const char* what;
  std::vector<std::uint8_t> file;
};

// A table filled by 4,091 pixels alone, then codes defined long before (10 pixels): no clear code comes.
std::vector<std::uint8_t> DeferredClearData() {
  CodeStream stream(2);
  stream.Clear();
  for (int i = 0; stream.NextCode() < 4096; ++i) stream.Code((i * 5 + i / 7) % 4);
  return stream.Codes({6, 100, 4095, 2, 1, 3000}).End().Bytes();
}

TEST_F(GiflibComparison, HandMadeFilesDecodeAsGiflibDecodesThem) {
  const std::vector<std::uint8_t> code_equal_to_n = {0x44, 0x8C, 0x05};        // 0, 1, 6, 8 = N (m = 2)
  const std::vector<std::uint8_t> clear_in_middle = {0x44, 0x4C, 0x81, 0x0B};  // 0, 1, 6, clear, 1, 0, 6
  const std::vector<std::uint8_t> two_colours = {0x44, 0x5C};                  // 0, 1, 6 (m = 2)
  std::vector<int> sixteen(64);
  std::vector<int> two(64);
  for (int i = 0; i < 64; ++i) {
    sixteen[static_cast<std::size_t>(i)] = (i * 5) % 16;
    two[static_cast<std::size_t>(i)] = (i / 3) % 2;
  }
  const HandMade cases[] = {
      {"a code equal to N",
       GifFile({.width = 7, .global_entries = 4, .min_code_size = 2, .data = code_equal_to_n})},
      {"a deferred clear",
       GifFile({.width = 4091 + 10, .global_entries = 4, .min_code_size = 2, .data = DeferredClearData()})},
      {"a clear in the middle",
       GifFile({.width = 8, .global_entries = 4, .min_code_size = 2, .data = clear_in_middle})},
      {"a local colour table",
       GifFile(
           {.width = 4, .global_entries = 16, .local_entries = 4, .min_code_size = 2, .data = two_colours})},
      {"only a local colour table",
       GifFile(
           {.width = 4, .global_entries = 0, .local_entries = 2, .min_code_size = 2, .data = two_colours})},
      {"an extension block",
       GifFile(
           {.width = 4, .global_entries = 2, .extension = true, .min_code_size = 2, .data = two_colours})},
      {"m = 2 with two colours",
       GifFile({.width = 4, .global_entries = 2, .min_code_size = 2, .data = two_colours})},
      {"a table of more entries than 2^m",
       GifFile({.width = 7, .global_entries = 16, .min_code_size = 2, .data = code_equal_to_n})},
      {"a table of fewer entries than 2^m", GifFile({.width = 64,
                                                     .height = 1,
                                                     .global_entries = 2,
                                                     .min_code_size = 4,
                                                     .data = LiteralData(4, sixteen)})},
      {"a background colour index above 63",
       GifFile({.width = 64, .background = 200, .min_code_size = 4, .data = LiteralData(4, sixteen)})},
      {"m = 1", GifFile({.width = 64, .global_entries = 2, .min_code_size = 1, .data = LiteralData(1, two)})},
      {"m = 0", GifFile({.width = 30,
                         .global_entries = 2,
                         .min_code_size = 0,
                         .data = LiteralData(0, std::vector<int>(30, 0))})},
      {"an image left 10, top 20",
       GifFile({.width = 64, .left = 10, .top = 20, .min_code_size = 4, .data = LiteralData(4, sixteen)})},
  };
  for (const HandMade& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectAsGiflibDecodes(c.file);
  }
}

// The longest strings the table allows (for m = 2 code k is k - 4 pixels long, up to 4,091), then
// pixels to the end of the last row.
TEST_F(GiflibComparison, TheLongestStringsDecodeAsGiflibDecodesThem) {
  CodeStream stream(2);
  stream.Clear().Code(1);
  std::uint64_t pixels = 1;
  while (stream.NextCode() < 4096) {
    pixels += static_cast<std::uint64_t>(stream.NextCode() - 4);
    stream.Code(stream.NextCode());
  }
  stream.Code(4095);
  pixels += 4091;
  const int width = 4096;
  const int height = static_cast<int>((pixels + width - 1) / width);
  for (int i = 0; pixels < static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
       ++i, ++pixels) {
    stream.Code(i % 4);
  }
  stream.End();
  ExpectAsGiflibDecodes(GifFile({.width = width,
                                 .height = static_cast<std::uint16_t>(height),
                                 .global_entries = 4,
                                 .min_code_size = 2,
                                 .data = stream.Bytes()}),
                        width, height);
}

// --- Files cut short ---------------------------------------------------------------------------------

// The image's rows in the order its data gives them.
std::vector<int> RowsInFileOrder(int height, bool interlaced) {
  if (!interlaced) {
    std::vector<int> rows(static_cast<std::size_t>(height));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
  }
  std::vector<int> rows;
  for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = start; y < height; y += step) rows.push_back(y);
  }
  return rows;
}

struct CutPicture {
  const char* what;
  GifRecipe recipe;
  CodedData coded;
};

// The position of the first sub-block's count in the file (the data's sub-blocks lie just before the last
// two bytes, the end count and the trailer), and how many data bytes a file cut to `length` bytes holds.
std::size_t FirstCount(const CutPicture& picture, std::size_t whole_length) {
  const std::size_t data = picture.coded.data.size();
  return whole_length - 2 - data - (data + 254) / 255;
}

std::size_t DataBytesHeld(const CutPicture& picture, std::size_t first_count, std::size_t length) {
  std::size_t held = 0;
  while (held < picture.coded.data.size() && first_count + 1 + held + held / 255 < length) ++held;
  return held;
}

// Every cut from the first sub-block's count to the trailer: the reader places exactly the pixels of the
// codes the file holds whole, each as the whole file has it, and no pixel more; giflib, which gives up on a
// sub-block it cannot read whole, places no more of them and none other.
void ExpectEveryCutPlacesOnlyItsWholeCodes(const CutPicture& picture) {
  SCOPED_TRACE(picture.what);
  const std::vector<std::uint8_t> whole = GifFile(picture.recipe);
  const int width = picture.recipe.width;
  const int height = picture.recipe.height;
  const std::vector<std::uint8_t> in_file_order = GiflibPixelsInFileOrder(whole);
  ASSERT_EQ(in_file_order.size(), static_cast<std::size_t>(width * height)) << "giflib reads the whole file";
  const std::vector<int> rows = RowsInFileOrder(height, picture.recipe.interlaced);

  const std::size_t first_count = FirstCount(picture, whole.size());
  for (std::size_t length = first_count; length < whole.size(); ++length) {
    SCOPED_TRACE("cut to " + std::to_string(length) + " bytes");
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    const std::size_t held = DataBytesHeld(picture, first_count, length);
    const int expected = picture.coded.PixelsIn(held);

    const std::variant<GifLayout, GifRefusal> read = ReadGifLayout(cut);
    ASSERT_TRUE(std::holds_alternative<GifLayout>(read));
    const GifLayout& layout = std::get<GifLayout>(read);
    const DecodedArea area = DecodeOnto(layout.data, layout.min_code_size, ShapeOf(layout), width, height);
    std::vector<std::uint8_t> placed(area.pixels.size(), kUntouched);
    for (int i = 0; i < expected; ++i) {
      const std::size_t row = static_cast<std::size_t>(rows[static_cast<std::size_t>(i / width)]);
      placed[row * static_cast<std::size_t>(width) + static_cast<std::size_t>(i % width)] =
          in_file_order[static_cast<std::size_t>(i)];
    }
    ASSERT_EQ(area.pixels, placed) << expected << " pixels from " << held << " data bytes";
    EXPECT_EQ(area.outcome,
              8 * held >= picture.coded.end_code_bits ? LzwOutcome::Ended : LzwOutcome::Damaged);

    const std::vector<std::uint8_t> by_giflib = GiflibPixelsInFileOrder(cut);
    EXPECT_LE(by_giflib.size(), static_cast<std::size_t>(expected));
    EXPECT_TRUE(std::equal(by_giflib.begin(), by_giflib.end(), in_file_order.begin()));
  }
}

TEST(GifCutShort, AFileCutShortPlacesOnlyTheCodesItHoldsWhole) {
  std::vector<int> sixteen;
  for (int i = 0; i < 40 * 30; ++i) sixteen.push_back((i * 7 + i / 40) % 16);
  const CodedData colour_7 = OneColourData(8, 7, 100 * 100);
  const CodedData growing = OneColourData(2, 3, 100 * 100);
  const CodedData literal = PixelByPixelData(4, sixteen);
  const CutPicture pictures[] = {
      {"100 x 100 of colour 7, 9-bit codes",
       {.width = 100, .height = 100, .global_entries = 256, .min_code_size = 8, .data = colour_7.data},
       colour_7},
      {"100 x 100 of colour 3, codes growing from 3 to 8 bits",
       {.width = 100, .height = 100, .global_entries = 4, .min_code_size = 2, .data = growing.data},
       growing},
      {"40 x 30 interlaced, pixel by pixel over four sub-blocks",
       {.width = 40, .height = 30, .interlaced = true, .min_code_size = 4, .data = literal.data},
       literal},
  };
  // Colour 7: a clear code and 9-bit codes of 1, 2, 3 ... pixels; 10 bytes hold 8 codes whole (72 bits),
  // the ninth lacks its last bit.
  const std::pair<std::size_t, int> colour_7_held[] = {{0, 0}, {2, 0}, {3, 1}, {10, 28}, {100, 3828}};
  for (const auto& [bytes, pixels] : colour_7_held) EXPECT_EQ(colour_7.PixelsIn(bytes), pixels) << bytes;
  // A 5-bit clear code, then codes of one pixel each, 5 bits wide at first: 2 bytes hold two of them.
  const std::pair<std::size_t, int> literal_held[] = {{1, 0}, {2, 2}};
  for (const auto& [bytes, pixels] : literal_held) EXPECT_EQ(literal.PixelsIn(bytes), pixels) << bytes;
  for (const CutPicture& picture : pictures) ExpectEveryCutPlacesOnlyItsWholeCodes(picture);
}

}  // namespace
}  // namespace tintor::testing
