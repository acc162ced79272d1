// tintor-convert as a user runs it: pictures and palettes in and out, each refusal with its exit status.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/default_palette.h"
#include "format/pal_format.h"
#include "tests/support/converter_run.h"
#include "tests/support/image_files.h"

namespace tintor::testing {
namespace {

// A 4 x 2 block as the editor's Save writes it.
const Bytes kFourByTwoBsv = {
    0xFD,                    // marker
    0x40, 0x9C,              // segment
    0x00, 0x00,              // offset
    0x0C, 0x00,              // length: 12 data bytes
    0x20, 0x00,              // width word: 4 pixels x 8
    0x02, 0x00,              // height word: 2 rows
    0x00, 0x01, 0x0F, 0xFF,  // top row
    0x80, 0x07, 0x07, 0x00,  // bottom row
};

// A PAL file as the editor writes a new one: entry n's 4 bytes at n * 128, zero filler, 32,644 bytes.
Bytes PalFile(const std::array<std::array<int, 3>, 256>& levels) {
  // The size is 255 x 128 + 4: the last record stops after its 4 value bytes, with no filler
  // behind it.
  Bytes file(32644, 0);
  for (std::size_t n = 0; n < 256; ++n) {
    // Red, green and blue take bytes 0 to 2 of the record. The fourth byte stays 0, so the entry
    // read as a 32-bit value is never negative.
    for (std::size_t c = 0; c < 3; ++c) file[n * 128 + c] = static_cast<std::uint8_t>(levels[n][c]);
  }
  return file;
}

// Every entry different, levels over the whole 0..63.
std::array<std::array<int, 3>, 256> Levels() {
  // Red holds the low six bits of n and green the high six, so two entries can't be alike. Entry 0
  // comes out as 0, 0, 63, which the JASC test below relies on when it expects "0 0 255" as the
  // first colour.
  std::array<std::array<int, 3>, 256> levels{};
  for (int n = 0; n < 256; ++n)
    levels[static_cast<std::size_t>(n)] = {n % 64, (n / 4) % 64, 63 - (n * 5) % 64};
  return levels;
}

// The 6-bit levels of entry n of a PAL file.
std::array<int, 3> Entry(const Bytes& pal, std::size_t n) {
  // There is no range check: the caller must pass n up to 255 and a file that reaches n x 128 + 3
  // bytes.
  return {pal[n * 128], pal[n * 128 + 1], pal[n * 128 + 2]};
}

// Skips the 7-byte BSAVE header and the two words of width and height, 11 bytes together. What is
// left is one byte per pixel, row after row: 8 of the 19 bytes of the 4 x 2 block above.
std::vector<std::uint8_t> BlockPixels(const Bytes& bsv) {
  return {bsv.begin() + 11, bsv.end()};
}

// The way back gives no --palette, because a BSV file has no room for colours. Only the indices,
// the size words and the fixed header fields have to return.
TEST(Convert, BsvToPngToBsvIsTheSameFileByteForByte) {
  ConverterRun run;
  run.Write("PIC.BSV", kFourByTwoBsv);
  run.Write("PIC.PAL", PalFile(Levels()));
  ASSERT_EQ(run.Run({"PIC.BSV", "pic.png", "--palette", "PIC.PAL"}).status, 0);
  ASSERT_EQ(run.Run({"pic.png", "BACK.BSV"}).status, 0);
  EXPECT_EQ(run.Read("BACK.BSV"), kFourByTwoBsv);

  // The PNG holds the indices and the whole palette in its order, each level scaled exactly.
  const Bytes png = run.Read("pic.png");
  // The 8-byte signature, the IHDR chunk's length and type, and the two 4-byte sizes put the bit
  // depth at byte 24 and the colour type at 25. Type 3 is a picture of palette indices.
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 3);
  // The picture uses only six different indices, so equal files show that unused entries are kept
  // too and that no entry moves. The levels survive since 6 to 8 bits and back is lossless: 32
  // becomes 130, and 130 / 4 is 32 again.
  ASSERT_EQ(run.Run({"pic.png", "COPY.PAL"}).status, 0);
  EXPECT_EQ(run.Read("COPY.PAL"), run.Read("PIC.PAL"));
}

TEST(Convert, PalettesGoToGplJascAndHexAndBackUnchanged) {
  ConverterRun run;
  run.Write("ORIGINAL.PAL", PalFile(Levels()));
  for (const std::string middle : {"colours.gpl", "jasc.pal", "colours.hex"}) {
    std::vector<std::string> there = {"ORIGINAL.PAL", middle};
    // On the way out a .pal name alone doesn't select the JASC text form, so the option is needed.
    // On the way back no option is given: the converter has to recognise the form from the file.
    if (middle == "jasc.pal") there.push_back("--jasc");
    ASSERT_EQ(run.Run(there).status, 0) << middle;
    ASSERT_EQ(run.Run({middle, "BACK.PAL"}).status, 0) << middle;
    EXPECT_EQ(run.Read("BACK.PAL"), run.Read("ORIGINAL.PAL")) << middle;
  }
  const Bytes jasc_bytes = run.Read("jasc.pal");
  const std::string jasc(jasc_bytes.begin(), jasc_bytes.end());
  // The 30 characters are the three header lines (10, 6 and 5) and the first colour with its line
  // end (9). Blue level 63 has become 255.
  EXPECT_EQ(jasc.substr(0, 30), "JASC-PAL\r\n0100\r\n256\r\n0 0 255\r\n");
  const Bytes gpl_bytes = run.Read("colours.gpl");
  const std::string gpl(gpl_bytes.begin(), gpl_bytes.end());
  // The name in the file is that of the output without its extension.
  EXPECT_NE(gpl.find("Name: colours\n"), std::string::npos);
}

// 8-bit levels to 6 lose their two lowest bits; 6-bit levels to 8 are exact at both ends.
TEST(Convert, ScalesLevelsAsTheHelpSays) {
  ConverterRun run;
  // Worked by hand, 0x03 / 4 is 0, 0x82 / 4 is 32, 0x80 / 4 is 32 and 0xff / 4 is 63.
  run.Write("eight.hex", "000000\n030382\nff80ff\n");
  ASSERT_EQ(run.Run({"eight.hex", "SIX.PAL"}).status, 0);
  const Bytes pal = run.Read("SIX.PAL");
  EXPECT_EQ(pal.size(), 32644U);
  EXPECT_EQ(Entry(pal, 1), (std::array<int, 3>{0, 0, 32}));
  EXPECT_EQ(Entry(pal, 2), (std::array<int, 3>{63, 32, 63}));
  EXPECT_EQ(Entry(pal, 3), (std::array<int, 3>{0, 0, 0})) << "past the colours given, black";
  ASSERT_EQ(run.Run({"SIX.PAL", "back.hex"}).status, 0);
  const Bytes hex = run.Read("back.hex");
  // Level 32 returns as 0x82, since 32 x 255 / 63 is 129.5 and rounds to 130. So 0x82 comes back
  // unchanged while 0x80 does not. The 21 characters are three lines of seven.
  EXPECT_EQ(std::string(hex.begin(), hex.begin() + 21), "000000\n000082\nff82ff\n");
  // Three colours went in, but a PAL file holds 256 entries and the way back lists them all, the
  // black ones included.
  EXPECT_EQ(std::count(hex.begin(), hex.end(), '\n'), 256);
  EXPECT_NE(run.Run({"--help"}).out.find("6 to 8 bits: level x 255 / 63"), std::string::npos);
}

// One row of the table of PNG kinds. FixtureFor builds the picture from it and ShownColour works
// out the colours to expect, so both must treat keeps_indices in the same way.
struct PngCase {
  const char* what;
  int colour_type;
  int bit_depth;
  // True where the PNG's samples must turn up unchanged as the block's indices. Where it is false,
  // the converter may number the colours as it likes and only the resulting colours are compared.
  bool keeps_indices;
};

// Colour i of a picture of few colours: distinct, and at 16 bits each level's byte twice (so it scales to
// that byte exactly).
std::array<std::uint8_t, 3> Colour(int i) {
  // The casts wrap above 255: colour 7 has red 280 - 256 = 24. The reds of colours 0 to 7 still
  // differ after division by 4 (0, 10, 20, 30, 40, 50, 60, 6), so a mixed-up entry shows even in a
  // grey picture, which uses red alone.
  return {static_cast<std::uint8_t>(i * 40), static_cast<std::uint8_t>(255 - i * 30),
          static_cast<std::uint8_t>(i * 7)};
}

// Samples are made in one of two ways: raw small numbers for the kinds that keep their indices, or
// the channels of Colour(n), scaled to the depth, for the rest. The samples of one pixel lie side
// by side, in the channel order of the colour type.
PngFixture FixtureFor(const PngCase& c, int width, int height) {
  PngFixture fixture{c.colour_type, c.bit_depth, width, height, false, {}, {}, {}};
  // At most eight values, fewer where the depth can't hold them: 2 at 1 bit, 4 at 2 bits, 8 from 4
  // bits up.
  const int levels = std::min(1 << std::min(c.bit_depth, 8), 8);
  // 257 is 0x0101, so a level of 40 (0x28) becomes 0x2828 and division by 257 gives exactly 40
  // again.
  const int scale = c.bit_depth == 16 ? 257 : 1;
  const bool grey = (c.colour_type & PNG_COLOR_MASK_COLOR) == 0;
  for (int i = 0; i < width * height; ++i) {
    // Stepping by 3 reaches all the values, as 3 shares no factor with 2, 4 or 8. With eight
    // values the first row is 0, 3, 6, 1, 4, 7, 2, and the row number shifts the next one to start
    // at 6.
    const int n = (i * 3 + i / width) % levels;
    if (c.keeps_indices) {
      fixture.samples.push_back(static_cast<std::uint16_t>(n));
      continue;
    }
    const std::array<std::uint8_t, 3> colour = Colour(n);
    if (grey) {
      fixture.samples.push_back(static_cast<std::uint16_t>(colour[0] * scale));
    } else {
      for (const std::uint8_t level : colour)
        fixture.samples.push_back(static_cast<std::uint16_t>(level * scale));
    }
    // Alpha is full, 255 or 65535, so laying the picture over black leaves its colours as they are
    // and ShownColour can ignore the channel.
    if ((c.colour_type & PNG_COLOR_MASK_ALPHA) != 0)
      fixture.samples.push_back(static_cast<std::uint16_t>(255 * scale));
  }
  if (c.colour_type == PNG_COLOR_TYPE_PALETTE) {
    // The palette is filled to the size the depth allows, 256 entries at 8 bits, though the
    // samples refer to the first eight at most.
    for (int n = 0; n < (1 << c.bit_depth); ++n) {
      const std::array<std::uint8_t, 3> colour = Colour(n);
      fixture.palette.push_back({colour[0], colour[1], colour[2]});
    }
  }
  return fixture;
}

// The colour the PNG shows at sample i, at 8 bits.
std::array<int, 3> ShownColour(const PngCase& c, const PngFixture& fixture, int i) {
  const bool grey = (c.colour_type & PNG_COLOR_MASK_COLOR) == 0;
  if (c.colour_type == PNG_COLOR_TYPE_PALETTE) {
    const Rgb8 colour = fixture.palette[fixture.samples[static_cast<std::size_t>(i)]];
    return {colour.red, colour.green, colour.blue};
  }
  if (c.keeps_indices) {
    // The highest sample of the depth stands for 255: at 2 bits, sample 2 is 2 x 255 / 3 = 170.
    // The division leaves no remainder at 1, 2, 4 or 8 bits, as 255 is a multiple of 1, 3, 15 and
    // 255.
    const int level = fixture.samples[static_cast<std::size_t>(i)] * 255 / ((1 << c.bit_depth) - 1);
    return {level, level, level};
  }
  // The channel count follows from the samples stored: 84 samples for 21 pixels are the 4 channels
  // of RGB with alpha.
  const int channels = static_cast<int>(fixture.samples.size()) / (fixture.width * fixture.height);
  const int scale = c.bit_depth == 16 ? 257 : 1;
  const auto at = [&](int k) { return fixture.samples[static_cast<std::size_t>(i * channels + k)] / scale; };
  if (grey) return {at(0), at(0), at(0)};
  return {at(0), at(1), at(2)};
}

// Every colour type and bit depth to a BSV block and its PAL: each pixel's entry holds the colour the PNG
// shows there at 6 bits; palette and grey pictures of up to 8 bits keep their samples as indices.
TEST(Convert, APngOfEveryColourTypeAndDepthBecomesABlockAndItsPalette) {
  // These are the fifteen pairs of colour type and bit depth that PNG allows.
  const PngCase cases[] = {
      {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, true},
      {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, true},
      {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, true},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, true},
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, true},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2, true},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4, true},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, true},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false},
      {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false},
      {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
      {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
  };
  // A width of 7 makes the rows of 1, 2 and 4 bits a pixel end inside a byte (7, 14 and 28 bits).
  // A reader that takes the padding bits for pixels shifts the next row and fails here.
  constexpr int kWidth = 7;
  constexpr int kHeight = 3;
  for (const PngCase& c : cases) {
    ConverterRun run;
    const PngFixture fixture = FixtureFor(c, kWidth, kHeight);
    run.Write("in.png", PngFile(fixture));
    const ConverterResult result = run.Run({"in.png", "OUT.BSV", "--palette", "OUT.PAL"});
    ASSERT_EQ(result.status, 0) << c.what << ": " << result.err;
    const Bytes bsv = run.Read("OUT.BSV");
    const Bytes pal = run.Read("OUT.PAL");
    ASSERT_EQ(bsv.size(), 11U + kWidth * kHeight) << c.what;
    // The width word counts pixels x 8, here 56, which fits its low byte; the height word holds
    // the plain 3.
    EXPECT_EQ(bsv[7], kWidth * 8) << c.what;
    EXPECT_EQ(bsv[9], kHeight) << c.what;
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const std::uint8_t index = bsv[11 + static_cast<std::size_t>(i)];
      // For the other kinds the index itself isn't fixed, so the check below goes through the
      // palette the same run wrote.
      if (c.keeps_indices) {
        EXPECT_EQ(index, fixture.samples[static_cast<std::size_t>(i)]) << c.what << " pixel " << i;
      }
      const std::array<int, 3> shown = ShownColour(c, fixture, i);
      EXPECT_EQ(Entry(pal, index), (std::array<int, 3>{shown[0] / 4, shown[1] / 4, shown[2] / 4}))
          << c.what << " pixel " << i;
    }
  }
}

// A one-frame picture whose 256 palette entries all differ, with scattered indices that LZW can
// hardly shorten. The tests compare the converter's output with the indices kept in the fixture.
GifFixture NoiseGif(bool gif89, int width, int height) {
  GifFixture fixture{gif89, width, height, 0, {}, {}};
  for (int i = 0; i < 256; ++i) {
    fixture.global_palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                      static_cast<std::uint8_t>((i * 3) % 256)});
  }
  GifFrame frame{0, 0, width, height, false, {}, {}, -1};
  // A fixed start gives the same picture on each run. The unsigned product wraps at 32 bits, and
  // the top byte is taken because the low bits of such a generator repeat after short cycles.
  std::uint32_t state = 7;
  for (int i = 0; i < width * height; ++i) {
    state = state * 1103515245U + 12345U;
    frame.indices.push_back(static_cast<std::uint8_t>(state >> 24));
  }
  fixture.frames.push_back(frame);
  return fixture;
}

TEST(Convert, AGif89aAndAGifOfMoreThan32000BytesKeepTheirIndicesAndColours) {
  for (const auto& [width, height] : {std::pair{16, 9}, {320, 200}}) {
    ConverterRun run;
    const GifFixture fixture = NoiseGif(true, width, height);
    const Bytes gif = GifFile(fixture);
    ASSERT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    // Checks the fixture rather than the converter: if the noise ever packed into fewer bytes, the
    // large case would no longer test a large file.
    if (width == 320) {
      ASSERT_GT(gif.size(), 32000U);
    }
    run.Write("in.gif", gif);
    const ConverterResult result = run.Run({"in.gif", "OUT.BSV", "--palette", "OUT.PAL"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(BlockPixels(run.Read("OUT.BSV")), fixture.frames[0].indices) << width;
    EXPECT_EQ(Entry(run.Read("OUT.PAL"), 200), (std::array<int, 3>{50, 13, 22})) << width;  // 200, 55, 88 / 4
  }
}

TEST(Convert, APictureLargerThanABlockIsRefusedOrCropped) {
  ConverterRun run;
  GifFixture fixture = NoiseGif(false, 400, 250);
  run.Write("big.gif", GifFile(fixture));
  const ConverterResult refused = run.Run({"big.gif", "BIG.BSV"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(
      refused.err,
      "tintor-convert: big.gif: the picture is 400 x 250 pixels: a BSV block holds at most 320 x 200; pick a "
      "part with --crop X,Y,W,H\n");
  // MRG statements draw on the same 320 x 200 screen, so the limit holds for them as well.
  EXPECT_EQ(run.Run({"big.gif", "BIG.MRG"}).status, 1);
  EXPECT_FALSE(run.Exists("BIG.BSV"));

  // The crop ends exactly at the picture's right and bottom edges, 80 + 320 = 400 and 50 + 200 =
  // 250, so it also shows that touching the edge isn't reaching past it.
  ASSERT_EQ(run.Run({"big.gif", "BIG.BSV", "--crop", "80,50,320,200"}).status, 0);
  const Bytes bsv = run.Read("BIG.BSV");
  // 7 header bytes, then two size words of 4 bytes and 64,000 pixels.
  ASSERT_EQ(bsv.size(), 7U + 64004U);
  // The four corners and one inner point catch a wrong offset or row length. The last corner,
  // 319,199, is source pixel 249 x 400 + 399 = 99,999, the very last one.
  for (const auto& [x, y] : {std::pair{0, 0}, {319, 0}, {0, 199}, {319, 199}, {17, 33}}) {
    EXPECT_EQ(bsv[11 + static_cast<std::size_t>(y * 320 + x)],
              fixture.frames[0].indices[static_cast<std::size_t>((y + 50) * 400 + x + 80)])
        << x << "," << y;
  }
  // Both edges are passed here: 100 + 320 is 420 of 400 columns and 60 + 200 is 260 of 250 rows. A
  // crop is refused then, not trimmed to fit.
  const ConverterResult past = run.Run({"big.gif", "PART.BSV", "--crop", "100,60,320,200"});
  EXPECT_EQ(past.status, 1);
  EXPECT_NE(past.err.find("the crop 100,60,320,200 reaches past the picture of 400 x 250 pixels"),
            std::string::npos);
}

// A true-colour picture of noise, every pixel's colour its own: it hardly compresses.
PngFixture NoisePng(int width, int height) {
  // Three samples a pixel, from the same kind of generator as NoiseGif. Poor compression matters:
  // it keeps the picture's rows spread evenly through the file, so that half of the file really
  // lacks the lower rows.
  PngFixture fixture{PNG_COLOR_TYPE_RGB, 8, width, height, false, {}, {}, {}};
  std::uint32_t state = 11;
  for (int i = 0; i < width * height * 3; ++i) {
    state = state * 1103515245U + 12345U;
    fixture.samples.push_back(static_cast<std::uint16_t>(state >> 24));
  }
  return fixture;
}

Bytes FirstHalf(const Bytes& file) {
  // Keeps the header and the first rows. Size checks and crops near the top can still work, while
  // decoding the picture to its end can't.
  return {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2)};
}

// One run of the converter. The checks name a case by its first two arguments, so these must be
// the input and the output.
struct SizeCase {
  std::vector<std::string> arguments;
  int status;
  const char* err;  // all of standard error
};

// The size of what is kept is judged from the header, before any pixel is decoded: files whose second half
// is missing are refused for their size, and a crop of their first rows is read. The limit on the pixels
// read applies to what the crop keeps.
TEST(Convert, JudgesTheSizeOfWhatIsKeptBeforeDecodingIt) {
  ConverterRun run;
  const Bytes png = PngFile(NoisePng(400, 250));
  const GifFixture gif = NoiseGif(false, 400, 250);
  run.Write("whole.png", png);
  run.Write("cut.png", FirstHalf(png));
  run.Write("cut.gif", FirstHalf(GifFile(gif)));
  // Eight entries that differ in red alone, 0 to 252 in steps of 36. The four pixels below use
  // entries 1 to 4.
  ColourList greys;
  for (int i = 0; i < 8; ++i) greys.push_back({static_cast<std::uint8_t>(i * 36), 0, 0});
  // A file of a few bytes that claims a screen of 65535 x 65535, about 4.29 thousand million
  // pixels and more than a signed 32-bit count can hold. Its only frame is 2 x 2 in the corner,
  // which the small crop picks out.
  run.Write("huge.gif",
            GifFile({false, 65535, 65535, 0, greys, {{0, 0, 2, 2, false, {}, {1, 2, 3, 4}, -1}}}));
  // The strip case keeps 65,535,000 pixels, so the limit stops it although a crop is given. The 2
  // x 2 crop of the same file passes.
  const SizeCase cases[] = {
      {{"cut.png", "OUT.BSV"},
       1,
       "tintor-convert: cut.png: the picture is 400 x 250 pixels: a BSV block holds at most 320 x 200; pick "
       "a "
       "part with --crop X,Y,W,H\n"},
      {{"cut.gif", "OUT.MRG"},
       1,
       "tintor-convert: cut.gif: the picture is 400 x 250 pixels: the screen of MRG statements holds at most "
       "320 x 200; pick a part with --crop X,Y,W,H\n"},
      {{"cut.gif", "OUT.BSV", "--crop", "0,0,321,20"},
       1,
       "tintor-convert: cut.gif: the crop 0,0,321,20 keeps 321 x 20 pixels: a BSV block holds at most 320 x "
       "200\n"},
      {{"cut.png", "top.png", "--crop", "40,0,320,20"}, 0, ""},
      {{"whole.png", "whole-top.png", "--crop", "40,0,320,20"}, 0, ""},
      {{"cut.gif", "TOP.BSV", "--crop", "40,0,320,20", "--palette", "TOP.PAL"}, 0, ""},
      {{"huge.gif", "CORNER.BSV", "--crop", "0,0,2,2", "--palette", "CORNER.PAL"}, 0, ""},
      {{"huge.gif", "huge.png"},
       1,
       "tintor-convert: huge.gif: the picture is 65535 x 65535 pixels, more than the 33,554,432 the "
       "converter "
       "reads at once; pick a part with --crop X,Y,W,H\n"},
      {{"huge.gif", "strip.png", "--crop", "0,0,65535,1000"},
       1,
       "tintor-convert: huge.gif: the crop 0,0,65535,1000 keeps 65535 x 1000 pixels, more than the "
       "33,554,432 "
       "the converter reads at once\n"},
  };
  for (const SizeCase& c : cases) {
    const ConverterResult result = run.Run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments[0] << " " << c.arguments[1];
    EXPECT_EQ(result.err, c.err) << c.arguments[0] << " " << c.arguments[1];
  }
  // Twenty of 250 rows lie well inside the first half, so the missing half must make no difference
  // to a single byte of the output.
  EXPECT_EQ(run.Read("top.png"), run.Read("whole-top.png"));
  const std::vector<std::uint8_t> top = BlockPixels(run.Read("TOP.BSV"));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The source row is 400 wide and the crop starts at column 40. ASSERT stops at the first
      // wrong pixel instead of reporting up to 6,400 of them.
      ASSERT_EQ(top[static_cast<std::size_t>(y * 320 + x)],
                gif.frames[0].indices[static_cast<std::size_t>(y * 400 + x + 40)])
          << x << "," << y;
    }
  }
  EXPECT_EQ(BlockPixels(run.Read("CORNER.BSV")), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_FALSE(run.Exists("huge.png"));
}

struct PaletteCase {
  std::vector<std::string> arguments;
  const char* warning;  // all of standard error
};

// A BSV block or MRG statements hold colour indices alone: a picture whose palette they leave out is told of,
// on standard error, with --palette named, and the conversion is done all the same.
TEST(Convert, WarnsWhenABlockOrStatementsLeaveOutThePaletteTheirIndicesNeed) {
  // Two different warnings are provoked: one for a picture reduced to 256 colours, one for a
  // picture that has few colours but not the default ones. The remaining cases must stay silent.
  ConverterRun run;
  PngFixture photo{PNG_COLOR_TYPE_RGB, 8, 32, 16, false, {}, {}, {}};  // 512 colours
  // Red and green alone give each of the 32 x 16 pixels its own colour, which puts the picture
  // above the 256 a palette holds.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      for (const int level : {x * 8, y * 16, (x + y) * 4})
        photo.samples.push_back(static_cast<std::uint16_t>(level));
    }
  }
  run.Write("photo.png", PngFile(photo));
  // Two colours in true colour: nothing needs reducing, yet a bare block would show them in the
  // wrong colours.
  run.Write("few.png", PngFile({PNG_COLOR_TYPE_RGB, 8, 2, 1, false, {200, 10, 10, 10, 200, 10}, {}, {}}));
  ColourList own(16);
  // Entry 3 is the one the sprite's middle pixels use, and it isn't the default palette's colour
  // there.
  own[3] = {250, 100, 0};
  run.Write("sprite.png", PngFile({PNG_COLOR_TYPE_PALETTE, 4, 4, 1, false, {0, 3, 3, 0}, own, {}}));
  // The first 16 default colours at 8 bits. Indices drawn with them look right without a palette
  // file, so this picture must give no warning.
  const ColourList vga = ColoursOfTable(DefaultPalette());
  run.Write(
      "vga.png",
      PngFile({PNG_COLOR_TYPE_PALETTE, 4, 4, 1, false, {0, 1, 14, 15}, {vga.begin(), vga.begin() + 16}, {}}));
  run.Write("two.hex", "000000\nffffff\n");
  run.Write("PIC.BSV", kFourByTwoBsv);
  const std::string reduced =
      "photo.png has more than 256 colours; they were reduced to 256 whose palette is not written: give "
      "--palette FILE to write it, or --map FILE to draw in a palette of yours\n";
  const std::string own_colours =
      " are not those of the VGA default palette, and its palette is not written: give --palette FILE to "
      "write "
      "it\n";
  // The silent cases each have their own reason: the palette is written, the user named the
  // palette to draw in, a PNG carries its palette itself, the colours are the default ones, or the
  // input block had no other colours to lose.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"photo.png", "PHOTO.BSV"}, "tintor-convert: PHOTO.BSV: warning: " + reduced},
      {{"photo.png", "PHOTO.MRG", "--dither"}, "tintor-convert: PHOTO.MRG: warning: " + reduced},
      {{"few.png", "FEW.BSV"}, "tintor-convert: FEW.BSV: warning: the colours of few.png" + own_colours},
      {{"sprite.png", "SPRITE.MRG"},
       "tintor-convert: SPRITE.MRG: warning: the colours of sprite.png" + own_colours},
      {{"photo.png", "PHOTO.BSV", "--palette", "PHOTO.PAL"}, ""},
      {{"photo.png", "PHOTO.BSV", "--map", "two.hex"}, ""},
      {{"photo.png", "photo-256.png"}, ""},
      {{"vga.png", "VGA.BSV"}, ""},
      {{"PIC.BSV", "COPY.MRG"}, ""},
  };
  for (const auto& [arguments, warning] : cases) {
    const ConverterResult result = run.Run(arguments);
    // A warning doesn't alter the exit status, and the output must be there as well.
    EXPECT_EQ(result.status, 0) << arguments[0] << " " << arguments[1];
    EXPECT_EQ(result.err, warning) << arguments[0] << " " << arguments[1];
    EXPECT_TRUE(run.Exists(arguments[1])) << arguments[1];
  }
}

// The nearest colour of the palette, the first of equals: (100, 0, 0) is as near black as (200, 0, 0).
TEST(Convert, MapDrawsThePictureInTheNearestColoursOfAPalette) {
  ConverterRun run;
  run.Write("four.gpl", "GIMP Palette\n0 0 0\n200 0 0\n0 200 0\n255 255 255\n");
  PngFixture fixture{
      PNG_COLOR_TYPE_RGB, 8, 4, 1, false, {100, 0, 0, 190, 20, 0, 10, 250, 10, 240, 230, 250}, {}, {}};
  run.Write("in.png", PngFile(fixture));
  ASSERT_EQ(run.Run({"in.png", "OUT.BSV", "--map", "four.gpl", "--palette", "OUT.PAL"}).status, 0);
  // The first pixel is the tie: 100 from black and 100 from the red of 200, so index 0 wins as the
  // earlier one.
  EXPECT_EQ(BlockPixels(run.Read("OUT.BSV")), (std::vector<std::uint8_t>{0, 1, 2, 3}));
  // The palette written is the one mapped to, at 6 bits: 200 / 4 is 50.
  EXPECT_EQ(Entry(run.Read("OUT.PAL"), 1), (std::array<int, 3>{50, 0, 0}));

  // A block's indices are mapped through the colours its palette gives them.
  run.Write("PIC.BSV", kFourByTwoBsv);
  // No palette is given, so the default colours apply. Light grey is level 42, or 170 at 8 bits:
  // 85 from white in each channel but 170 from black, hence index 3 for the 7s.
  ASSERT_EQ(run.Run({"PIC.BSV", "MAPPED.BSV", "--map", "four.gpl"}).status, 0);
  EXPECT_EQ(BlockPixels(run.Read("MAPPED.BSV")), (std::vector<std::uint8_t>{0, 0, 3, 0, 0, 3, 3, 0}))
      << "the default palette's black, blue, white and last black; the 129th is black, 7 light grey";
}

// A grey ramp mapped on black and white: alone each pixel goes to the nearer one, with --dither the row
// mixes them so its mean stays the ramp's.
TEST(Convert, DitherSpreadsTheErrorOverTheNeighbours) {
  ConverterRun run;
  run.Write("bw.hex", "000000\nffffff\n");
  PngFixture ramp{PNG_COLOR_TYPE_GRAY, 16, 256, 4, false, {}, {}, {}};
  for (int y = 0; y < 4; ++y) {
    // Column x has grey level x exactly, as x * 257 is that byte twice. The four rows are the
    // same.
    for (int x = 0; x < 256; ++x) ramp.samples.push_back(static_cast<std::uint16_t>(x * 257));
  }
  run.Write("ramp.png", PngFile(ramp));
  ASSERT_EQ(run.Run({"ramp.png", "PLAIN.BSV", "--map", "bw.hex"}).status, 0);
  ASSERT_EQ(run.Run({"ramp.png", "MIXED.BSV", "--map", "bw.hex", "--dither"}).status, 0);
  const std::vector<std::uint8_t> plain = BlockPixels(run.Read("PLAIN.BSV"));
  const std::vector<std::uint8_t> mixed = BlockPixels(run.Read("MIXED.BSV"));
  // The change falls between 127, which is nearer to 0, and 128, which is nearer to 255. Index 1
  // is white, the second line of bw.hex.
  EXPECT_EQ(std::count(plain.begin(), plain.begin() + 128, 1), 0);
  EXPECT_EQ(std::count(plain.begin() + 128, plain.begin() + 256, 1), 128);
  for (const int start : {0, 64, 128, 192}) {
    // Looks at the second row, in four stretches of 64 columns.
    const auto first = mixed.begin() + 256 + start;
    const long white = std::count(first, first + 64, 1);
    // The mean level of 64 columns from start is start + 31.5, and its share of 255 is the share
    // of white pixels: about 7.9 of 64 in the first stretch and 56.1 in the last. The tolerance of
    // 6 leaves the exact pattern open.
    const double expected = (start + 31.5) / 255.0 * 64;
    EXPECT_NEAR(static_cast<double>(white), expected, 6.0) << "columns " << start << " to " << start + 63;
  }
}

// The colours are read by way of the PNG, so this shows they were really stored there: blue goes
// from 42 to 170 and back to 42.
TEST(Convert, ABlockWithoutAPaletteHasTheDefaultColours) {
  ConverterRun run;
  run.Write("PIC.BSV", kFourByTwoBsv);
  ASSERT_EQ(run.Run({"PIC.BSV", "pic.png"}).status, 0);
  ASSERT_EQ(run.Run({"pic.png", "COLOURS.PAL"}).status, 0);
  const Bytes pal = run.Read("COLOURS.PAL");
  EXPECT_EQ(Entry(pal, 1), (std::array<int, 3>{0, 0, 42})) << "VGA blue";
  EXPECT_EQ(Entry(pal, 15), (std::array<int, 3>{63, 63, 63})) << "white";
}

TEST(Convert, HelpShowsTheUsageAndExamples) {
  ConverterRun run;
  const ConverterResult help = run.Run({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind from position 0 can only match at the start, so the usage line must be the first thing
  // printed.
  EXPECT_EQ(help.out.rfind("Usage: tintor-convert [OPTIONS] IN OUT\n", 0), 0U);
  EXPECT_NE(help.out.find("Examples:"), std::string::npos);
  EXPECT_NE(help.out.find("laid over black"), std::string::npos) << "what becomes of transparent pixels";
  EXPECT_TRUE(help.err.empty());
  EXPECT_TRUE(run.Listing().empty());
}

struct Failure {
  std::vector<std::string> arguments;
  int status;
  const char* message;  // a part of what standard error says
};

// Status 2 means the command line itself is wrong, 1 that a file couldn't be used. Each case must
// also leave the folder as it was, which the listing at the end checks for all of them at once.
TEST(Convert, RefusesBadUsageWithTwoAndBadInputWithOne) {
  ConverterRun run;
  run.Write("pic.png", PngFile({PNG_COLOR_TYPE_GRAY, 8, 2, 1, false, {0, 255}, {}, {}}));
  run.Write("PIC.BSV", kFourByTwoBsv);
  run.Write("ok.hex", "ffffff\n");
  // A correct PNG signature with no chunks after it: the file passes for a PNG and fails in
  // decoding.
  run.Write("broken.png", "\x89PNG\r\n\x1a\nnot really");
  run.Write("bad.gpl", "GIMP Palette\n1 2\n");
  // A single entry whose red is 64, one above the highest level.
  run.Write("BAD.PAL", Bytes{64, 0, 0, 0});
  // One pixel byte is missing, while the header still promises 12 data bytes.
  run.Write("SHORT.BSV", Bytes(kFourByTwoBsv.begin(), kFourByTwoBsv.end() - 1));
  // The length covers just the two size words, and both are zero.
  run.Write("NOBLOCK.BSV", Bytes{0xFD, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0});
  Bytes no_marker = kFourByTwoBsv;
  no_marker[0] = 0x00;  // what a BSAVE writes first is 0xFD
  run.Write("NOMARK.BSV", no_marker);
  Bytes short_length = kFourByTwoBsv;
  short_length[5] = 10;  // the block's 4 header bytes and 8 pixels need 12
  run.Write("SHORTLEN.BSV", short_length);
  run.Write("EMPTY.PAL", "");
  run.Write("TINY.PAL", Bytes{63, 63});
  // An ordinary file, used below as if it were a folder in an output path.
  run.Write("a file", "");
  // Several status 2 cases name inputs or palettes that are never written, such as OUT.MRG and
  // ok.pal. They show that the command line is judged by its names and options before a file is
  // opened.
  const Failure failures[] = {
      {{}, 2, "give one input file and one output file"},
      {{"pic.png"}, 2, "give one input file and one output file"},
      {{"pic.png", "OUT.BSV", "extra.png"}, 2, "give one input file and one output file"},
      {{"pic.png", "OUT.BSV", "--shiny"}, 2, "unknown option --shiny"},
      {{"pic.png", "OUT.BSV", "--palette"}, 2, "--palette needs a value"},
      {{"pic.png", "out.jpg"}, 2, "out.jpg: the extension names no file"},
      {{"pic.png", "out.gif"}, 2, "GIF files are read, not written"},
      {{"OUT.MRG", "pic.png"}, 2, "MRG files are written, not read"},
      {{"ok.hex", "pic.png"}, 2, "a palette converts to a palette"},
      {{"ok.hex", "OUT.PAL", "--dither"}, 2, "are for pictures"},
      {{"pic.png", "OUT.BSV", "--remove-black"}, 2, "--remove-black is for an MRG output"},
      {{"pic.png", "OUT.BSV", "--jasc"}, 2, "--jasc is for a .pal file written"},
      {{"PIC.BSV", "out.png", "--palette", "ok.pal", "--jasc"}, 2, "--jasc is for a .pal file written"},
      {{"pic.png", "OUT.BSV", "--palette", "OTHER.BSV"}, 2, "a palette file is needed"},
      {{"pic.png", "OUT.BSV", "--crop", "1,2,3"}, 2, "--crop needs X,Y,W,H"},
      {{"pic.png", "OUT.BSV", "--crop", "0,0,0,5"}, 2, "--crop needs X,Y,W,H"},
      {{"pic.png", "OUT.BSV", "--crop", "0,0,-1,5"}, 2, "--crop needs X,Y,W,H"},
      {{"missing.png", "OUT.BSV"}, 1, "missing.png: no such file"},
      {{"broken.png", "OUT.BSV"}, 1, "broken.png: "},
      {{"bad.gpl", "OUT.PAL"}, 1, "bad.gpl: line 2: a colour needs red, green and blue"},
      {{"BAD.PAL", "out.gpl"}, 1, "BAD.PAL: entry 0 (64) is no colour of levels 0 to 63"},
      {{"PIC.BSV", "out.png", "--palette", "BAD.PAL"}, 1, "BAD.PAL: entry 0"},
      {{"SHORT.BSV", "out.png"}, 1, "SHORT.BSV: the file is shorter than its header says"},
      {{"NOBLOCK.BSV", "out.png"}, 1, "NOBLOCK.BSV: holds no picture block"},
      {{"NOMARK.BSV", "out.png"}, 1, "NOMARK.BSV: no BSV file: its first byte is 0x00, not 0xFD\n"},
      {{"SHORTLEN.BSV", "out.png"},
       1,
       "SHORTLEN.BSV: its header says 10 data bytes, fewer than its block of 4 x 2 pixels takes (12)\n"},
      {{"EMPTY.PAL", "out.gpl"}, 1, "EMPTY.PAL: the file is empty: no palette\n"},
      {{"PIC.BSV", "out.png", "--palette", "EMPTY.PAL"}, 1, "EMPTY.PAL: the file is empty: no palette\n"},
      {{"pic.png", "OUT.BSV", "--map", "EMPTY.PAL"}, 1, "EMPTY.PAL: the file is empty: no palette\n"},
      {{"TINY.PAL", "out.gpl"},
       1,
       "TINY.PAL: the file is 2 bytes long, too short for a palette (an entry takes 4)\n"},
      {{"pic.png", "a file/OUT.BSV"}, 1, "a file/OUT.BSV: the path does not exist"},
      {{".", "OUT.BSV"}, 2, "the extension names no file"},
      {{"pic.png", "no such folder/OUT.BSV"}, 1, "no such folder/OUT.BSV: the path does not exist"},
  };
  for (const Failure& f : failures) {
    std::string what;
    for (const std::string& argument : f.arguments) what += argument + " ";
    const ConverterResult result = run.Run(f.arguments);
    EXPECT_EQ(result.status, f.status) << what << result.err;
    EXPECT_EQ(result.err.rfind("tintor-convert: ", 0), 0U) << what << result.err;
    EXPECT_NE(result.err.find(f.message), std::string::npos) << what << result.err;
    // Only a mistake in the command line points to the help.
    if (f.status == 2) {
      EXPECT_NE(result.err.find("Try 'tintor-convert --help'."), std::string::npos) << what;
    }
  }
  // Exactly the files written above, in byte order with capitals first. A new input file for this
  // test has to be added here too.
  EXPECT_EQ(run.Listing(), (std::vector<std::string>{"BAD.PAL", "EMPTY.PAL", "NOBLOCK.BSV", "NOMARK.BSV",
                                                     "PIC.BSV", "SHORT.BSV", "SHORTLEN.BSV", "TINY.PAL",
                                                     "a file", "bad.gpl", "broken.png", "ok.hex", "pic.png"}))
      << "no refusal leaves a file behind";
}

TEST(Convert, AFailedConversionLeavesTheOldOutputAsItWas) {
  ConverterRun run;
  run.Write("OUT.BSV", kFourByTwoBsv);
  // The signature and the beginning of the screen size: the file ends inside its header.
  run.Write("broken.gif", "GIF89a\x10\x00");
  EXPECT_EQ(run.Run({"broken.gif", "OUT.BSV"}).status, 1);
  EXPECT_EQ(run.Read("OUT.BSV"), kFourByTwoBsv);
  // The listing also rules out a temporary file left beside the output.
  EXPECT_EQ(run.Listing(), (std::vector<std::string>{"OUT.BSV", "broken.gif"}));
}

// A save cut short by a kill leaves its hidden temporary file beside the output; a later run removes the
// stale ones from each output's directory, and never a fresh one, which may be another save's under way.
TEST(Convert, RemovesStaleTemporariesBesideEachOutput) {
  ConverterRun run;
  run.Write("pic.png", PngFile({PNG_COLOR_TYPE_GRAY, 8, 2, 1, false, {0, 255}, {}, {}}));
  const auto two_minutes_ago = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
  // The picture and its palette go to different folders, so cleaning only beside the main output
  // would fail the test.
  for (const std::string folder : {"pictures", "palettes"}) {
    std::filesystem::create_directory(run.dir() / folder);
    run.Write(folder + "/.tintor-Stale1", "cut short");
    // The age must be set after the write, since writing makes the modification time current.
    std::filesystem::last_write_time(run.dir() / folder / ".tintor-Stale1", two_minutes_ago);
    run.Write(folder + "/.tintor-Fresh1", "under way");
  }
  ASSERT_EQ(run.Run({"pic.png", "pictures/PIC.BSV", "--palette", "palettes/PIC.PAL"}).status, 0);
  for (const std::string folder : {"pictures", "palettes"}) {
    EXPECT_FALSE(run.Exists(folder + "/.tintor-Stale1")) << folder;
    EXPECT_TRUE(run.Exists(folder + "/.tintor-Fresh1")) << folder;
  }
}

// On a disk too small for the new file (a private 32 KiB tmpfs), the old one stays whole and no part of the
// new one is left.
TEST(Convert, AFullDiskLeavesTheOldOutputWhole) {
  // A private mount needs rights that an ordinary user or a container may lack, so this tries one
  // first and skips the test if it fails.
  if (std::system("unshare --mount true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no private mounts here";
  ConverterRun run;
  // The block to be written takes 64,011 bytes, about twice what the disk holds, while the old
  // 19-byte output fits easily.
  run.Write("big.gif", GifFile(NoiseGif(false, 320, 200)));
  run.Write("OUT.BSV", kFourByTwoBsv);
  std::filesystem::create_directory(run.dir() / "disk");
  // The mount exists only inside the unshared shell and goes away with it, so the status, the
  // messages, the kept file and the listing are all put outside the disk. The exit status must be
  // echoed directly after the converter, and from there semicolons join the steps, because the
  // converter is meant to fail.
  const std::string script =
      "mount -t tmpfs -o size=32k tintor-test disk && cp OUT.BSV disk/ && cd disk && \"" +
      std::string(TINTOR_CONVERT_BINARY) +
      "\" ../big.gif OUT.BSV 2>../err; echo $? >../status; cp OUT.BSV ../KEPT.BSV; "
      "ls -A >../listing";
  // The inner script stands in single quotes, so the outer shell leaves its $? alone; the script
  // itself must therefore contain no single quote. The result is that of the last command, ls, not
  // the converter's.
  ASSERT_EQ(
      std::system(("cd '" + run.dir().string() + "' && unshare --mount sh -c '" + script + "'").c_str()), 0);
  const auto text = [&run](const std::string& name) {
    const Bytes bytes = run.Read(name);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(text("status"), "1\n");
  EXPECT_EQ(text("err"), "tintor-convert: OUT.BSV: the disk is full\n");
  EXPECT_EQ(run.Read("KEPT.BSV"), kFourByTwoBsv);
  // ls -A lists hidden names too, so a leftover temporary file would show up here.
  EXPECT_EQ(text("listing"), "OUT.BSV\n") << "no part of the new file is left";
}

}  // namespace
}  // namespace tintor::testing
