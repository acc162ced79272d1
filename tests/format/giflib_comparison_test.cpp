// The GIF reader beside giflib on the same files: every pixel on the screen and every palette entry.
// The files are ImageMagick's GIF87a output of many kinds of picture, and hand-made ones for what no
// encoder at hand writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/format/gif_decoding.h"
#include "tests/support/gif_corpus.h"
#include "tests/support/gif_fixtures.h"
#include "tests/support/giflib_oracle.h"

namespace tintor::testing {
namespace {

using fixtures::CodeStream;
using fixtures::GifFile;
using fixtures::LiteralData;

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

}  // namespace
}  // namespace tintor::testing
