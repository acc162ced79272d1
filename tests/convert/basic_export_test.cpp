// What a BASIC program sees of the converter's BASIC-ready files, read back here as the program reads them:
// the DATA statements READ into an array hold the BSV's words; PUT of the mask with AND and then of the
// sprite with OR over a background shows the background where the transparent colour was; a sheet's offsets
// point at each tile's header. Every source keeps QuickBASIC 4.5's limits, and PC-BASIC reads the DATA.
// GCC 12 with the sanitizers takes std::regex's own std::function members for uninitialised (its bug 105562
// and kin): not an error of this file's.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/converter_run.h"
#include "tests/support/image_files.h"
#include "tests/support/pcbasic.h"
#include "tests/support/qbasic_check.h"

namespace tintor::testing {
namespace {

// A BSV file of the block: the 7-byte header, then the width x 8, the height and the pixels.
Bytes BsvFile(int width, int height, std::uint8_t (*pixel)(int, int)) {
  // The length counts the 4 bytes of width and height as well as the pixels, and goes into the
  // header low byte first: 16 x 16 gives 260, stored as 04 01. A whole 320 x 200 screen gives
  // 64004, which still fits the two bytes.
  const std::size_t length = 4 + static_cast<std::size_t>(width * height);
  Bytes file = {0xFD,
                0x40,
                0x9C,
                0,
                0,
                static_cast<std::uint8_t>(length & 0xFF),
                static_cast<std::uint8_t>(length >> 8)};
  // The width is stored in bits, so it needs both bytes: 320 pixels make 2560, stored as 00 0A.
  // The height gets one byte and a zero, so a block here must stay below 256 rows.
  file.push_back(static_cast<std::uint8_t>((width * 8) & 0xFF));
  file.push_back(static_cast<std::uint8_t>((width * 8) >> 8));
  file.push_back(static_cast<std::uint8_t>(height));
  file.push_back(0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) file.push_back(pixel(x, y));
  }
  return file;
}

// High pixel values matter because two pixels make one word. Pixels 8 and 9 of row 0 are 128 and
// 144, which READ as &H9080, a negative INTEGER in BASIC; the tests therefore cover words on both
// sides of the sign.
std::uint8_t Gradient(int x, int y) {
  return static_cast<std::uint8_t>((x * 16 + y * 3) % 256);  // words from &H0 to over &H8000
}

// A round sprite of colours 4 and 7 on colour 0.
std::uint8_t Round(int x, int y) {
  // The centre (7.5, 5.5) is the middle of a 16 x 12 picture. Even the nearest pixels of rows 0
  // and 11 are 0.25 + 30.25 = 30.5 away, squared, so those rows are wholly colour 0.
  if ((x - 7.5) * (x - 7.5) + (y - 5.5) * (y - 5.5) >= 30) return 0;
  // Colour 7 lies on diagonals inside the disc, for example at (7, 3), so making 7 the transparent
  // colour cuts holes in the sprite instead of removing its surroundings.
  return (x + y) % 5 == 0 ? 7 : 4;
}

// A sheet of 4 x 2 tiles of 8 x 6 with a 3-pixel strip below: tiles 2 and 5 are all colour 0.
std::uint8_t Tiled(int x, int y) {
  // Tiles are numbered row by row, four to a row: pixel (8, 6) is in tile 1 + 1 x 4 = 5.
  const int tile = x / 8 + (y / 6) * 4;
  if (tile == 2 || tile == 5 || y >= 12) return 0;
  // The colour carries the tile's number, 10 for tile 0 up to 17 for tile 7, so an offset that
  // lands on the wrong tile shows up as wrong pixels.
  return (x + y + tile) % 3 == 0 ? static_cast<std::uint8_t>(10 + tile) : 0;
}

// Red, green and blue follow different rules, so mixed-up components can be told apart: colour 200
// is 200, 100, 9. Red equals the index, which keeps all 256 colours distinct.
ColourList Greys() {
  ColourList colours;
  for (int i = 0; i < 256; ++i)
    colours.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2), 9});
  return colours;
}

// The samples are palette indices, not colours, laid down row by row. The tests can then compare
// the converter's pixels directly with what the pixel function returns.
Bytes PngOf(int width, int height, std::uint8_t (*pixel)(int, int)) {
  PngFixture png{PNG_COLOR_TYPE_PALETTE, 8, width, height, false, {}, Greys(), {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) png.samples.push_back(pixel(x, y));
  }
  return PngFile(png);
}

// Every byte is kept, carriage returns included, because the searches below look for exact \r\n
// line ends.
std::string Text(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The values of the DATA lines after the label, up to the next label: what READ gives from RESTORE label.
std::vector<long> DataAt(const std::string& source, const std::string& label) {
  std::vector<long> values;
  // The label must stand alone on its line, so neither RESTORE label nor a longer name such as
  // TILESOffset matches a search for TILES. A missing label gives an empty list, which the
  // callers' comparisons see as missing data.
  const std::size_t start = source.find("\r\n" + label + ":\r\n");
  if (start == std::string::npos) return values;
  // Adding 4 to the label's length stops just before the label line's final \n. The first line
  // read is therefore empty and is passed over.
  std::istringstream lines(source.substr(start + label.size() + 4));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line ending in a colon is taken as the next label and ends this label's data. Other lines
    // that are not DATA are skipped without ending it.
    if (!line.empty() && line.back() == ':') break;
    if (!line.starts_with("DATA ")) continue;
    std::istringstream items(line.substr(5));
    for (std::string item; std::getline(items, item, ',');) {
      // Hex items come out unsigned: &H9080 is 36992 here, where a BASIC INTEGER would hold
      // -28544. Comparisons go through bytes where that difference would matter.
      values.push_back(item.starts_with("&H") ? std::stol(item.substr(2), nullptr, 16) : std::stol(item));
    }
  }
  return values;
}

// An array of words as BLOAD leaves its bytes, or as READ fills it, two bytes a word, low byte first.
Bytes BytesOfWords(const std::vector<long>& words) {
  // Masking makes the signed and unsigned forms of a word equal: 36992 and -28544 both give the
  // bytes 80 90.
  Bytes bytes;
  for (const long word : words) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
  }
  return bytes;
}

// The reverse of BytesOfWords, with words from 0 to 65535. An odd last byte becomes a word whose
// high byte is 0.
std::vector<long> WordsOfBytes(const Bytes& bytes) {
  std::vector<long> words;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    words.push_back(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
  }
  return words;
}

// The pattern is a regular expression, so special characters in it need escaping. Matches that
// overlap are counted once.
int Count(const std::string& text, const std::string& pattern) {
  const std::regex expression(pattern);
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), expression), std::sregex_iterator()));
}

// Drops the 7-byte file header and leaves what BLOAD puts into the array: width in bits, height,
// then pixels. The file must hold at least those 7 bytes.
Bytes Data(const Bytes& bsv) {
  return {bsv.begin() + 7, bsv.end()};
}

// The two cases cover an even and an odd block. 16 x 16 makes 260 bytes, or 130 words; 5 x 3 makes
// 19 bytes, which need a tenth word that is only half used. The first case also checks that the
// array takes the output file's name when no label is given.
TEST(BasicExport, TheDataWordsAreTheBsvWords) {
  struct Case {
    int width, height;
    std::vector<std::string> options;
    std::string array;
  };
  for (const Case& c : {Case{16, 16, {}, "ONE"}, Case{5, 3, {"--label", "Odd5"}, "Odd5"}}) {
    ConverterRun run;
    const Bytes bsv = BsvFile(c.width, c.height, Gradient);
    run.Write("ONE.BSV", bsv);
    std::vector<std::string> arguments = {"ONE.BSV", "ONE.BAS"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run.Run(arguments).status, 0);
    const std::string source = Text(run.Read("ONE.BAS"));
    Bytes block = Data(bsv);
    // Rounds up to whole words: 19 bytes give 10, so the DIM expected below is 0 TO 9. This must
    // be taken before or after the padding alike, since 20 bytes also give 10.
    const std::size_t words = (block.size() + 1) / 2;
    if (block.size() % 2 != 0) block.push_back(0);  // the last word's high byte
    EXPECT_EQ(BytesOfWords(DataAt(source, c.array)), block) << c.array;
    EXPECT_EQ(Count(source, "AS INTEGER"), 1) << "exactly one INTEGER array";
    EXPECT_NE(source.find("DIM " + c.array + "(0 TO " + std::to_string(words - 1) + ") AS INTEGER"),
              std::string::npos);
    EXPECT_NE(source.find("RESTORE " + c.array + "\r\n"), std::string::npos);
    EXPECT_EQ(Count(source, "\nPUT "), 1) << "it draws nothing but its PUT";
    EXPECT_NE(source.find("PUT (0, 0), " + c.array + "(0), PSET"), std::string::npos);
  }
}

// The picture's pixels are of no interest here; it only serves to make a PAL file, which is then
// turned into DATA. The levels are checked against that PAL file rather than against Greys, so the
// test does not depend on how 8-bit colours were scaled.
TEST(BasicExport, APaletteIsDataForPaletteUsingAndForOut) {
  ConverterRun run;
  PngFixture png{PNG_COLOR_TYPE_PALETTE, 8, 2, 1, false, {0, 1}, Greys(), {}};
  run.Write("pic.png", PngFile(png));
  ASSERT_EQ(run.Run({"pic.png", "PIC.PAL"}).status, 0);
  ASSERT_EQ(run.Run({"PIC.PAL", "COLOURS.BAS", "--label", "Colours"}).status, 0);
  const std::string source = Text(run.Read("COLOURS.BAS"));
  const std::vector<long> levels = DataAt(source, "Colours");
  const Bytes pal = run.Read("PIC.PAL");
  ASSERT_EQ(levels.size(), 768U);
  for (std::size_t colour = 0; colour < 256; ++colour) {
    // DATA holds three numbers a colour, while the PAL file holds one 128-byte record a colour
    // with the components in its first three bytes. Colour 2's green is levels[7] and pal[257].
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(levels[colour * 3 + c], pal[colour * 128 + c]) << colour;
  }
  EXPECT_NE(source.find("\r\nDIM Colours(0 TO 255) AS LONG\r\n"), std::string::npos);
  EXPECT_NE(source.find("\r\nPALETTE USING Colours(0)\r\n"), std::string::npos);
  EXPECT_NE(source.find("\r\n'     OUT &H3C8, i%: OUT &H3C9, red%"), std::string::npos) << "commented out";
}

// The screen after PUT (x, y), mask, AND and PUT (x, y), sprite, OR over the background.
std::vector<int> Composed(const Bytes& mask_block, const Bytes& sprite_block, int background) {
  std::vector<int> screen;
  // Starts at 4 to pass over the width and height words. The mask must be at least as long as the
  // sprite. Over background &H5A, a transparent pixel gives (5A AND FF) OR 0 = 5A, and a pixel of
  // colour 4 gives (5A AND 0) OR 4 = 4.
  for (std::size_t i = 4; i < sprite_block.size(); ++i) {
    screen.push_back((background & mask_block[i]) | sprite_block[i]);
  }
  return screen;
}

TEST(BasicExport, TheMaskedSpriteShowsTheBackgroundWhereItsTransparentColourWas) {
  // Colour 0 is the default and is tested without the option. With 7, the sprite's own 7s must be
  // written as 0, or the OR would add them to the background, and colour 0 becomes an opaque
  // black.
  for (const int transparent : {0, 7}) {
    ConverterRun run;
    run.Write("spr.png", PngOf(16, 12, Round));
    std::vector<std::string> arguments = {"spr.png", "SPR.BSV", "--mask", "MASK.BSV"};
    if (transparent != 0) arguments.insert(arguments.end(), {"--transparent", std::to_string(transparent)});
    ASSERT_EQ(run.Run(arguments).status, 0) << transparent;
    const Bytes sprite = Data(run.Read("SPR.BSV"));
    const Bytes mask = Data(run.Read("MASK.BSV"));
    ASSERT_EQ(sprite.size(), 4U + 16 * 12);
    ASSERT_EQ(Bytes(mask.begin(), mask.begin() + 4), Bytes(sprite.begin(), sprite.begin() + 4));
    // Each background exposes a different mistake: over 00 a transparent pixel left non-zero in
    // the sprite shows, and over FF a mask that is not 0 under an opaque pixel shows. 5A mixes set
    // and clear bits.
    for (const int background : {0x00, 0x5A, 0xFF}) {
      const std::vector<int> screen = Composed(mask, sprite, background);
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
          const int expected = Round(x, y) == transparent ? background : Round(x, y);
          ASSERT_EQ(screen[static_cast<std::size_t>(y * 16 + x)], expected) << x << "," << y;
        }
      }
    }
  }
}

// Where the tiles of Tiled lie, in the order they are cut, the empty ones left out.
const std::vector<std::pair<int, int>> kKeptTiles = {{0, 0}, {8, 0}, {24, 0}, {0, 6}, {16, 6}, {24, 6}};

// Each offset points at a tile's header (8 x 8 bits, 6 rows) and its pixels; a mask follows its tile.
void ExpectTheSheet(const Bytes& sheet, const std::vector<long>& offsets,
                    const std::vector<long>& mask_offsets) {
  // The loop indexes kKeptTiles by the offset's number, so the counts must agree first. An ASSERT
  // here returns only from this helper; the calling test goes on.
  ASSERT_EQ(offsets.size(), kKeptTiles.size());
  const std::vector<long> words = WordsOfBytes(sheet);
  for (std::size_t n = 0; n < offsets.size(); ++n) {
    // Offsets count words, as BASIC subscripts of an INTEGER array do, so they are doubled below
    // to index bytes. Offset 26 is byte 52, and its first pixel is byte 56.
    const auto at = static_cast<std::size_t>(offsets[n]);
    ASSERT_LT(at + 1, words.size());
    EXPECT_EQ(words[at], 64) << "tile " << n;
    EXPECT_EQ(words[at + 1], 6) << "tile " << n;
    const auto [tile_x, tile_y] = kKeptTiles[n];
    for (int i = 0; i < 48; ++i) {
      const int pixel = Tiled(tile_x + i % 8, tile_y + i / 8);
      ASSERT_EQ(sheet[at * 2 + 4 + static_cast<std::size_t>(i)], pixel) << "tile " << n << " pixel " << i;
      // An empty list of mask offsets means the sheet was made without masks.
      if (!mask_offsets.empty()) {
        EXPECT_EQ(sheet[static_cast<std::size_t>(mask_offsets[n]) * 2 + 4 + static_cast<std::size_t>(i)],
                  pixel == 0 ? 255 : 0);
      }
    }
    if (!mask_offsets.empty()) {
      // One tile is 4 + 48 = 52 bytes, or 26 words, and its mask has the same size. With masks,
      // tiles therefore start 52 words apart instead of 26.
      EXPECT_EQ(mask_offsets[n], offsets[n] + 26) << "the mask follows its tile";
    }
  }
}

// Cuts the same sheet twice, once as a BSV with a loader and once as DATA, with and without masks,
// and requires both forms to agree on bytes and offsets.
TEST(BasicExport, TheSheetsOffsetsLandOnEachTilesHeader) {
  for (const bool masks : {false, true}) {
    ConverterRun run;
    run.Write("sheet.png", PngOf(32, 15, Tiled));
    std::vector<std::string> bsv = {"sheet.png",    "TILES.BSV", "--tiles",   "8x6",
                                    "--skip-empty", "--basic",   "LOADER.BAS"};
    std::vector<std::string> data = {"sheet.png", "TILES.BAS", "--tiles", "8x6", "--skip-empty"};
    if (masks) {
      bsv.push_back("--mask");
      data.push_back("--mask");
    }
    const ConverterResult result = run.Run(bsv);
    ASSERT_EQ(result.status, 0) << result.err;
    // 15 rows are two rows of tiles and 3 left over. The converter mentions them on its error
    // output but still ends with status 0.
    EXPECT_NE(result.err.find("the 3 rows at the bottom make no whole tile of 8 x 6"), std::string::npos)
        << result.err;
    ASSERT_EQ(run.Run(data).status, 0);

    const Bytes sheet = Data(run.Read("TILES.BSV"));
    const std::string loader = Text(run.Read("LOADER.BAS"));
    // Six kept tiles of 52 bytes make 312 bytes, or 624 when each is followed by its mask.
    EXPECT_EQ(sheet.size(), kKeptTiles.size() * (masks ? 2 : 1) * 52);
    ExpectTheSheet(sheet, DataAt(loader, "TILESOffset"),
                   masks ? DataAt(loader, "TILESMaskOffset") : std::vector<long>{});
    const std::string source = Text(run.Read("TILES.BAS"));
    EXPECT_EQ(BytesOfWords(DataAt(source, "TILES")), sheet) << "the DATA form holds the same sheet";
    EXPECT_EQ(DataAt(source, "TILESOffset"), DataAt(loader, "TILESOffset"));
    EXPECT_NE(loader.find("BLOAD \"TILES.BSV\", VARPTR(TILES(0))"), std::string::npos);
    EXPECT_NE(loader.find("PUT (x%, y%), TILES(TILESOffset(n%)), PSET"), std::string::npos);
    EXPECT_NE(loader.find("FOR n% = 0 TO 5\r\n"), std::string::npos) << "every tile";
  }
}

// The six commands of a user's session, each with its loader.
std::vector<std::vector<std::string>> Session() {
  // The output file must stay second in each command, because EverySourceKeepsQuickBasicsLimits
  // finds it as command[1]. ODD.PAL is an input made by WriteSessionInputs.
  return {{"ONE.BSV", "ONE.BAS"},
          {"ODD.BSV", "ODD.BAS", "--palette", "ODD.PAL", "--label", "ODD"},
          {"ODD.PAL", "COLOURS.BAS"},
          {"spr.png", "SPR.BSV", "--palette", "SPR.PAL", "--mask", "MASK.BSV"},
          {"spr.png", "SPR7.BSV", "--mask", "MASK7.BSV", "--transparent", "7"},
          {"sheet.png", "TILES.BSV", "--palette", "TILES.PAL", "--tiles", "8x6", "--skip-empty"},
          {"sheet.png", "SHEET.BAS", "--palette", "TILES.PAL", "--tiles", "8x6", "--mask"},
          {"spr.png", "SPRD.BAS", "--mask", "--transparent", "7"},
          {"big.png", "BIG.BSV", "--mask", "BIGMASK.BSV"}};
}

void WriteSessionInputs(ConverterRun& run) {
  run.Write("ONE.BSV", BsvFile(16, 16, Gradient));
  run.Write("ODD.BSV", BsvFile(5, 3, Gradient));
  run.Write("spr.png", PngOf(16, 12, Round));
  run.Write("sheet.png", PngOf(32, 15, Tiled));
  run.Write("big.png", PngOf(320, 200, Gradient));
  // ODD.PAL is made by the converter itself, so this must follow the writing of spr.png. If it
  // fails, the ASSERT leaves only this function.
  ASSERT_EQ(run.Run({"spr.png", "ODD.PAL"}).status, 0);
}

TEST(BasicExport, EverySourceKeepsQuickBasicsLimits) {
  ConverterRun run;
  WriteSessionInputs(run);
  // Copied, not referenced, because the loader option is appended to it. Every command writes the
  // same LOADER.BAS, so it has to be checked before the next command runs.
  for (std::vector<std::string> command : Session()) {
    command.insert(command.end(), {"--basic", "LOADER.BAS"});
    const ConverterResult result = run.Run(command);
    ASSERT_EQ(result.status, 0) << command[1] << ": " << result.err;
    for (const std::string& name : {command[1], std::string("LOADER.BAS")}) {
      // Only BASIC sources are checked; a .BSV output is binary.
      if (!name.ends_with(".BAS")) continue;
      const std::vector<std::string> faults = QuickBasicFaults(run.Read(name));
      EXPECT_TRUE(faults.empty()) << command[1] << " " << name << ":\n" << ::testing::PrintToString(faults);
    }
    const std::string loader = Text(run.Read("LOADER.BAS"));
    EXPECT_NE(loader.find("k$ = INPUT$(1)\r\nEND\r\n"), std::string::npos) << "it waits for a key";
  }
}

// Guards the checker itself: the test above passes on an empty list of faults, so a checker that
// found nothing would make it worthless. The source includes a RESTORE without its label, a DATA
// value beyond 16 bits, a 256-character line and a FOR without NEXT.
TEST(BasicExport, TheCheckFindsWhatQuickBasicRefuses) {
  const std::string source =
      "SCREEN _NEWIMAGE(320, 200, 256)\r\n'$NOPREFIX\r\nRESTORE Nowhere\r\nDATA &H10000\r\n" +
      std::string(256, '\'') + "\r\nFOR i% = 0 TO 9\r\nPRINT 1";
  EXPECT_EQ(QuickBasicFaults(Bytes(source.begin(), source.end())).size(), 8U)
      << ::testing::PrintToString(QuickBasicFaults(Bytes(source.begin(), source.end())));
}

TEST(BasicExport, TheLoaderReadsThePaletteAndLoadsEachFileAsGiven) {
  ConverterRun run;
  WriteSessionInputs(run);
  ASSERT_EQ(run.Run({"spr.png", "SPR.BSV", "--palette", "SPR.PAL", "--mask", "MASK.BSV", "--basic", "L.BAS"})
                .status,
            0);
  const std::string loader = Text(run.Read("L.BAS"));
  // Each text must be a whole line, which keeps DEF SEG apart from DEF SEG = VARSEG(SPR(0)). The
  // 196-byte sprite block gives 98 words, hence 0 TO 97, and GET adds 1 because records count from
  // 1 while colours count from 0.
  for (const char* line :
       {"SCREEN 13", "DIM Pal(0 TO 255) AS LONG", "OPEN \"SPR.PAL\" FOR RANDOM AS #1 LEN = 128",
        "    GET #1, i% + 1, Pal(i%)", "PALETTE USING Pal(0)", "DIM SPR(0 TO 97) AS INTEGER",
        "DEF SEG = VARSEG(SPR(0))", "BLOAD \"SPR.BSV\", VARPTR(SPR(0))", "DEF SEG",
        "BLOAD \"MASK.BSV\", VARPTR(MASK(0))", "PUT (0, 0), SPR(0), PSET", "PUT (20, 0), MASK(0), PSET",
        "PUT (40, 0), MASK(0), AND", "PUT (40, 0), SPR(0), OR"}) {
    EXPECT_NE(loader.find("\r\n" + std::string(line) + "\r\n"), std::string::npos) << line;
  }
  // The background is drawn before the block is put over it, and nothing after.
  EXPECT_LT(loader.find("LINE (40, r%)-(55, r%)"), loader.find("PUT (40, 0), MASK(0), AND"));

  // A block 320 pixels wide leaves no room for the mask beside it, so the loader waits for a key
  // and clears the screen between the two.
  ASSERT_EQ(run.Run({"big.png", "BIG.BSV", "--mask", "BIGMASK.BSV", "--basic", "L.BAS"}).status, 0);
  const std::string big = Text(run.Read("L.BAS"));
  EXPECT_NE(big.find("PUT (0, 0), BIG(0), PSET\r\nk$ = INPUT$(1): CLS\r\nPUT (0, 0), BIGMASK(0), PSET"),
            std::string::npos)
      << "a whole screen at (0, 0), one screen each";
}

TEST(BasicExport, PcBasicReadsTheDataAsTheBsvWords) {
  ASSERT_TRUE(PcBasicInstalled()) << "PC-BASIC (pcbasic) is not on PATH";
  ConverterRun run;
  WriteSessionInputs(run);
  ASSERT_EQ(run.Run({"ODD.BSV", "ODD.BAS"}).status, 0);
  ASSERT_EQ(run.Run({"spr.png", "SPRD.BAS", "--mask", "--transparent", "7"}).status, 0);
  struct Case {
    std::string source;
    Bytes expected;
  };
  ASSERT_EQ(run.Run({"spr.png", "SPRD.BSV", "--mask", "SPRDM.BSV", "--transparent", "7"}).status, 0);
  // The DATA source holds the sprite's words and then the mask's, so the expected bytes are the
  // two BSV blocks joined in that order.
  Bytes sprite_and_mask = Data(run.Read("SPRD.BSV"));
  const Bytes mask = Data(run.Read("SPRDM.BSV"));
  sprite_and_mask.insert(sprite_and_mask.end(), mask.begin(), mask.end());
  Bytes odd = Data(run.Read("ODD.BSV"));
  odd.push_back(0);
  for (const Case& c : {Case{"ODD.BAS", odd}, Case{"SPRD.BAS", sprite_and_mask}}) {
    // The source's own DATA lines, numbered for PC-BASIC, READ as the source READs them.
    std::istringstream lines(Text(run.Read(c.source)));
    std::ofstream program(run.dir() / "READ.BAS", std::ios::binary);
    // Values above 32767 are printed as negative INTEGERs whichever way DATA delivers them; the
    // mask with 0xFFFF below undoes this, -28544 becoming 36992 again. SYSTEM leaves PC-BASIC, so
    // the command can return.
    program << "10 OPEN \"WORDS.TXT\" FOR OUTPUT AS #1\r\n"
            << "20 FOR I = 1 TO " << c.expected.size() / 2 << "\r\n"
            << "30 READ W: IF W > 32767 THEN W = W - 65536\r\n"
            << "40 PRINT #1, W: NEXT I\r\n50 CLOSE #1: SYSTEM\r\n";
    int number = 1000;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("DATA &H")) program << number++ << " " << line << "\n";
    }
    // The program must be closed, and so flushed, before PC-BASIC opens it.
    program.close();
    // The file names in the program are relative, hence the cd. The timeout turns a program that
    // hangs into a failing status instead of a stuck test.
    const std::string command =
        "cd '" + run.dir().string() +
        "' && timeout 20 pcbasic READ.BAS -n -q -o=OUT.TXT </dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << c.source;
    std::vector<long> words;
    for (const int word : Numbers(run.dir() / "WORDS.TXT")) words.push_back(word & 0xFFFF);
    EXPECT_EQ(BytesOfWords(words), c.expected) << c.source << ": " << Contents(run.dir() / "OUT.TXT");
  }
}

TEST(BasicExport, WhatCannotBeDoneIsRefused) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  };
  // Status 2 goes with command lines refused for their options or names, and status 1 with
  // pictures that cannot give what was asked. Cropping to 16,0,8,6 picks exactly the empty tile 2,
  // so no tile remains; 1 x 1 tiles of the big picture would be 64,000 blocks of at least 5 bytes.
  const std::vector<Case> cases = {
      {{"spr.png", "SPR.BSV", "--mask"}, 2, "--mask needs the BSV file for the mask beside SPR.BSV"},
      {{"spr.png", "SPR.BAS", "--mask", "M.BSV"}, 2, "give --mask without a file"},
      {{"sheet.png", "T.BSV", "--tiles", "8x6", "--mask", "M.BSV"}, 2, "each tile's mask follows it"},
      {{"spr.png", "spr2.png", "--tiles", "8x6"}, 2, "are for a .bsv or .bas output"},
      {{"spr.png", "SPR.BSV", "--skip-empty"}, 2, "--skip-empty is for --tiles"},
      {{"spr.png", "SPR.BSV", "--transparent", "3"}, 2, "--transparent is for --mask or --skip-empty"},
      {{"spr.png", "SPR.BSV", "--mask", "M.BSV", "--transparent", "256"}, 2, "a colour number from 0 to 255"},
      {{"spr.png", "SPR.BSV", "--tiles", "0x4"}, 2, "--tiles needs WxH"},
      {{"spr.png", "SPR.BSV", "--tiles", "321x4"}, 2, "--tiles needs WxH"},
      {{"spr.png", "SPR.BAS", "--label", "PRINT"}, 2, "no word of BASIC's own"},
      {{"spr.png", "SPR.BAS", "--label", "FNSPRITE"}, 2, "no word of BASIC's own"},
      {{"spr.png", "SPR.BAS", "--label", "2SPRITES"}, 2, "a label is a letter"},
      {{"spr.png", "SPR.BAS", "--label", "Sprite_1"}, 2, "a label is a letter"},
      {{"spr.png", "SPR.BAS", "--label", std::string(31, 'A')}, 2, "at most 30"},
      {{"spr.png", "SPR.BSV", "--label", "SPR"}, 2, "--label names the DATA of a .BAS output"},
      {{"spr.png", "SPR.BSV", "--mask", "spr.bsv"}, 2, "is named twice"},
      {{"spr.png", "SPR.BSV", "--basic", "L.TXT"}, 2, "--basic names a BASIC program"},
      {{"spr.png", "SPR.BSV", "--palette", "S.GPL", "--basic", "L.BAS"}, 2, "give --palette a .pal file"},
      {{"spr.png", "SPR.BSV", "--palette", "S.PAL", "--jasc", "--basic", "L.BAS"}, 2, "leave out --jasc"},
      {{"spr.png", "S\"X.BSV", "--basic", "L.BAS"}, 2, "a BASIC program cannot name this file"},
      {{"ODD.PAL", "C.BAS", "--tiles", "8x8"}, 2, "are for pictures"},
      {{"ODD.PAL", "C.PAL", "--basic", "L.BAS"}, 2, "--label and --basic are for a .bas output"},
      {{"big.png", "BIG.BSV", "--tiles", "1x1"}, 1, "more than one INTEGER array of QuickBASIC holds"},
      {{"sheet.png", "T.BSV", "--tiles", "4x3", "--crop", "16,0,8,6", "--skip-empty"},
       1,
       "every tile is all colour 0"},
      {{"spr.png", "SPR.BSV", "--tiles", "17x4"}, 1, "holds no tile of 17 x 4"},
  };
  for (const Case& c : cases) {
    // Each case gets its own run and inputs, so files from one case cannot affect the next. The
    // listing is taken after the inputs are written, so any difference comes from the refused
    // command.
    ConverterRun run;
    WriteSessionInputs(run);
    const std::vector<std::string> before = run.Listing();
    const ConverterResult result = run.Run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments[1] << " " << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(run.Listing(), before) << "nothing written";
  }
}

}  // namespace
}  // namespace tintor::testing
