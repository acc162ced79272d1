// Palettes of today's programs (GIMP, Paint Shop Pro, plain hex lists) and the editor's PAL records.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/gpl_format.h"
#include "format/hex_format.h"
#include "format/jasc_format.h"
#include "format/pal_format.h"

namespace tintor {
namespace {

// The span borrows the text's memory, so the text must outlive it. A temporary string passed in a
// decode call lives until that whole expression ends, which is enough.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

const ColourList kThree = {{255, 0, 64}, {0, 0, 0}, {1, 128, 254}};

TEST(GplFile, ReadsColoursPastHeadersCommentsAndNames) {
  const std::string_view file =
      "GIMP Palette\r\n"
      "Name: Sunset\r\n"
      "Columns: 4\r\n"
      "# a comment\r\n"
      "\r\n"
      "255   0  64\tPink with a name\r\n"
      "  0   0   0\r\n"
      "1 128 254 Untitled";  // no line end at the end
  EXPECT_EQ(DecodeGplFile(Bytes(file)), kThree);
}

TEST(GplFile, WritesWhatGimpReadsAndReadsItBack) {
  // The line break in the name must come out as a space, or "palette" would stand on a header line
  // of its own. Levels are padded to three places.
  const std::vector<std::uint8_t> file = EncodeGplFile(kThree, "My\npalette");
  EXPECT_EQ(Text(file),
            "GIMP Palette\nName: My palette\nColumns: 16\n#\n"
            "255   0  64\tIndex 0\n  0   0   0\tIndex 1\n  1 128 254\tIndex 2\n");
  EXPECT_EQ(DecodeGplFile(file), kThree);
}

TEST(JascFile, ReadsTheCountedColoursWithEitherLineEnd) {
  EXPECT_EQ(DecodeJascFile(Bytes("JASC-PAL\r\n0100\r\n3\r\n255 0 64\r\n0 0 0\r\n1 128 254\r\n")), kThree);
  EXPECT_EQ(DecodeJascFile(Bytes("JASC-PAL\n0100\n3\n255 0 64\n0 0 0\n1 128 254\n")), kThree);
}

TEST(JascFile, WritesCrLfLinesAndReadsThemBack) {
  const std::vector<std::uint8_t> file = EncodeJascFile(kThree);
  EXPECT_EQ(Text(file), "JASC-PAL\r\n0100\r\n3\r\n255 0 64\r\n0 0 0\r\n1 128 254\r\n");
  EXPECT_EQ(DecodeJascFile(file), kThree);
}

TEST(HexFile, ReadsEitherCaseWithOrWithoutHashAndSkipsBlankLines) {
  // One input mixes upper and lower case, a blank line, a leading #, both line ends and a last
  // line without one. The writer has a single form: lower case, no #, a plain line feed.
  EXPECT_EQ(DecodeHexFile(Bytes("FF0040\n\n#000000\r\n0180fe")), kThree);
  EXPECT_EQ(Text(EncodeHexFile(kThree)), "ff0040\n000000\n0180fe\n");
}

// Builds a palette body of count equal lines, used with 256 and 257 to stand on either side of the
// largest palette accepted.
std::string Colours(int count, std::string_view line) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += std::string(line) + "\n";
  return lines;
}

// The reason is only a part of the expected message, searched for in the error's own reason, so
// the wording around it may change.
struct Refusal {
  const char* what;
  ColourList (*decode)(std::span<const std::uint8_t>);
  std::string file;
  const char* reason;
};

TEST(TextPalettes, RefuseWhatTheyCannotReadAndSayWhere) {
  const Refusal cases[] = {
      {"gpl without its first line", DecodeGplFile, "255 0 0\n", "no \"GIMP Palette\""},
      {"gpl level above 255", DecodeGplFile, "GIMP Palette\n0 256 0\n", "line 2: \"256\" is not a level"},
      {"gpl negative level", DecodeGplFile, "GIMP Palette\n0 -1 0\n", "line 2: \"-1\" is not a level"},
      {"gpl two levels", DecodeGplFile, "GIMP Palette\n#\n0 0\n",
       "line 3: a colour needs red, green and blue"},
      {"gpl no colours", DecodeGplFile, "GIMP Palette\nName: x\n", "no colours"},
      {"gpl 257 colours", DecodeGplFile, "GIMP Palette\n" + Colours(257, "1 2 3"), "line 258: more than 256"},
      {"jasc wrong version", DecodeJascFile, "JASC-PAL\n0200\n1\n0 0 0\n", "line 2: the version"},
      {"jasc zero colours", DecodeJascFile, "JASC-PAL\n0100\n0\n", "line 3: the number of colours"},
      {"jasc 257 colours", DecodeJascFile, "JASC-PAL\n0100\n257\n" + Colours(257, "0 0 0"), "line 3:"},
      {"jasc short", DecodeJascFile, "JASC-PAL\n0100\n4\n0 0 0\n1 1 1\n", "ends after 2 of its 4 colours"},
      {"jasc alpha", DecodeJascFile, "JASC-PAL\n0100\n1\n0 0 0 255\n", "line 4: a colour is red"},
      {"jasc level", DecodeJascFile, "JASC-PAL\n0100\n1\n0 x 0\n", "line 4: \"x\" is not a level"},
      {"hex five digits", DecodeHexFile, "ff0040\nff004\n", "line 2: not a colour"},
      {"hex not a digit", DecodeHexFile, "ff00g0\n", "line 1: not a colour"},
      {"hex empty", DecodeHexFile, "\n\n", "no colours"},
      {"hex 257 colours", DecodeHexFile, Colours(257, "000000"), "line 257: more than 256"},
  };
  for (const Refusal& c : cases) {
    try {
      c.decode(Bytes(c.file));
      ADD_FAILURE() << c.what << " was read";
    } catch (const FormatError& error) {
      EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.what << ": " << error.reason;
    }
  }
}

TEST(TextPalettes, TakeExactly256Colours) {
  EXPECT_EQ(DecodeGplFile(Bytes("GIMP Palette\n" + Colours(256, "1 2 3"))).size(), 256U);
  EXPECT_EQ(DecodeJascFile(Bytes("JASC-PAL\n0100\n256\n" + Colours(256, "1 2 3"))).size(), 256U);
  EXPECT_EQ(DecodeHexFile(Bytes(Colours(256, "010203"))).size(), 256U);
}

TEST(PalFile, IsToldFromJascByItsFirstBytes) {
  EXPECT_TRUE(LooksLikeJascFile(EncodeJascFile(kThree)));
  EXPECT_FALSE(LooksLikeJascFile(EncodePalFile(PaletteTable{})));
  // Seven bytes, one short of the whole mark, must give false; the next line shows that case
  // counts.
  EXPECT_FALSE(LooksLikeJascFile(Bytes("JASC-PA")));
  EXPECT_FALSE(LooksLikeJascFile(Bytes("jasc-pal\n")));
}

TEST(PalFile, DecodesRecordsAsTheEditorReadsThem) {
  PaletteTable table{};
  for (std::size_t n = 0; n < table.size(); ++n) table[n] = PackPalette(n % 64, (n / 4) % 64, 63 - n % 64);
  table[9] = kPaletteUnchanged;
  EXPECT_EQ(DecodePalFile(EncodePalFile(table)), table);

  // A 1,000-byte file holds records 0..7 (offsets 0..896); the rest read as black.
  std::vector<std::uint8_t> short_file = EncodePalFile(table);
  // Record 7 starts at 7 * 128 = 896 and its 4 bytes are inside; record 8 would start at 1024. So
  // entry 9, the unchanged mark, reads as 0 here too.
  short_file.resize(1000);
  const PaletteTable short_table = DecodePalFile(short_file);
  for (std::size_t n = 0; n < table.size(); ++n) EXPECT_EQ(short_table[n], n < 8 ? table[n] : 0) << n;
}

// 6-bit levels to 8 and back: 0 -> 0 and 63 -> 255 exactly, every level comes back as it was; 8-bit levels
// to 6 lose their two lowest bits.
TEST(PalFile, ScalesLevelsBothWays) {
  PaletteTable table{};
  for (int n = 0; n < 64; ++n) table[static_cast<std::size_t>(n)] = PackPalette(n, 63 - n, n);
  table[64] = kPaletteUnchanged;
  const ColourList colours = ColoursOfTable(table);
  ASSERT_EQ(colours.size(), 256U);
  EXPECT_EQ(colours[0], (Rgb8{0, 255, 0}));
  EXPECT_EQ(colours[63], (Rgb8{255, 0, 255}));
  // Levels between the ends come out at the nearest 8-bit value: 32 * 255 / 63 = 129.52 gives 130,
  // and 31 * 255 / 63 = 125.48 gives 125.
  EXPECT_EQ(colours[32], (Rgb8{130, 125, 130}));
  EXPECT_EQ(colours[64], (Rgb8{0, 0, 0})) << "an entry that leaves its colour unchanged is black";
  PaletteTable back = TableOfColours(colours);
  // The mark became black in the colours and cannot be recovered from them, so it is put back by
  // hand before comparing.
  back[64] = kPaletteUnchanged;
  EXPECT_EQ(back, table);

  // Dividing by 4 and dropping the rest: 255 gives 63, 3 gives 0, 4 gives 1, and 128, 129 and 131
  // all give 32.
  const PaletteTable from_8_bits = TableOfColours({{255, 3, 4}, {128, 129, 131}});
  EXPECT_EQ(from_8_bits[0], PackPalette(63, 0, 1));
  EXPECT_EQ(from_8_bits[1], PackPalette(32, 32, 32));
  EXPECT_EQ(from_8_bits[2], 0) << "entries past the colours are black";
}

TEST(PalFile, RefusesAnEntryThatIsNoColour) {
  // 64 is one past the top 6-bit level, tried in the first and the last component; 0x01000000 sets
  // a bit in the fourth byte; -2 is negative without being the unchanged mark, which is accepted
  // above.
  for (const std::int32_t value : {PackPalette(64, 0, 0), PackPalette(0, 0, 64), 0x01000000, -2}) {
    PaletteTable table{};
    table[7] = value;
    try {
      ColoursOfTable(table);
      ADD_FAILURE() << value << " was taken";
    } catch (const FormatError& error) {
      EXPECT_NE(error.reason.find("entry 7"), std::string::npos) << error.reason;
    }
  }
}

}  // namespace
}  // namespace tintor
