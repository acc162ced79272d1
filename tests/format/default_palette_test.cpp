// DEFAULT.PAL: the VGA BIOS colours of the 256-colour mode, in the layout of a palette file.
#include "data/default_palette.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "format/little_endian.h"
#include "vga/screen.h"

namespace tintor {
namespace {

struct Components {
  int red, green, blue;
};

// Red sits in the low byte, so entry 14 (63, 63, 21) is stored as 0x153F3F. The top byte is
// dropped here; a test that cares about it has to check the packed value itself.
Components Unpack(std::int32_t value) {
  return {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF};
}

TEST(DefaultPalette, EveryEntryIsAColourTheDisplayTakes) {
  const PaletteTable table = DefaultPalette();
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i);
    // The value is signed, so a set top bit would shift down to a negative number and fail here
    // too.
    EXPECT_EQ(table[i] >> 24, 0);
    const Components c = Unpack(table[i]);
    // Six bits a component. The masks in Unpack keep it from being negative, so the upper bound is
    // enough.
    EXPECT_LE(c.red, 63);
    EXPECT_LE(c.green, 63);
    EXPECT_LE(c.blue, 63);
  }
  const auto screen = std::make_unique<Screen>();
  screen->SetPalette(table);
  // Entry 14 has different red and blue, so swapping those two on the way to the display would
  // show.
  EXPECT_EQ(screen->PaletteEntry(14).red, 63);
  EXPECT_EQ(screen->PaletteEntry(14).green, 63);
  EXPECT_EQ(screen->PaletteEntry(14).blue, 21);
}

TEST(DefaultPalette, KnownEntries) {
  struct Case {
    int index;
    Components colour;
  };
  // From 32 on the colours come in groups of 24 hues; the first of each group is listed: 32, 56,
  // 80 and so on up to 224.
  const std::vector<Case> cases = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},     {6, {42, 21, 0}},    {7, {42, 42, 42}},   {8, {21, 21, 21}},
      {9, {21, 21, 63}},  {14, {63, 63, 21}},  {15, {63, 63, 63}},  {16, {0, 0, 0}},     {23, {24, 24, 24}},
      {31, {63, 63, 63}}, {32, {0, 0, 63}},    {33, {16, 0, 63}},   {35, {47, 0, 63}},   {36, {63, 0, 63}},
      {37, {63, 0, 47}},  {40, {63, 0, 0}},    {44, {63, 63, 0}},   {48, {0, 63, 0}},    {52, {0, 63, 63}},
      {55, {0, 16, 63}},  {56, {31, 31, 63}},  {57, {39, 31, 63}},  {80, {45, 45, 63}},  {82, {54, 45, 63}},
      {104, {0, 0, 28}},  {128, {14, 14, 28}}, {129, {17, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},
      {200, {8, 8, 16}},  {224, {11, 11, 16}}, {227, {15, 11, 16}}, {247, {11, 12, 16}}, {248, {0, 0, 0}},
      {255, {0, 0, 0}},
  };
  const PaletteTable table = DefaultPalette();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(table[static_cast<std::size_t>(c.index)],
              PackPalette(c.colour.red, c.colour.green, c.colour.blue));
  }
}

TEST(DefaultPalette, GreysRiseAndTheWheelHoldsNoColourTwice) {
  const PaletteTable table = DefaultPalette();
  for (std::size_t i = 16; i < 32; ++i) {
    SCOPED_TRACE(i);
    const Components c = Unpack(table[i]);
    EXPECT_EQ(c.red, c.green);
    EXPECT_EQ(c.green, c.blue);
    // Entry 16 is black and follows white at 15, so the rise is compared only from 17 on.
    if (i > 16) {
      EXPECT_GT(c.red, Unpack(table[i - 1]).red);
    }
  }
  // A set drops duplicates, so its size equals 248 - 32 = 216 only if all the values differ.
  const std::set<std::int32_t> wheel(table.begin() + 32, table.begin() + 248);
  EXPECT_EQ(wheel.size(), 216u);
  for (std::size_t i = 248; i < 256; ++i) EXPECT_EQ(table[i], 0);
}

TEST(DefaultPalette, FileHasOneValueAtTheStartOfEach128ByteRecord) {
  const PaletteTable table = DefaultPalette();
  const std::vector<std::uint8_t> file = EncodePalFile(table);
  // 255 full records and the last value alone: 255 * 128 + 4. Stopping here on a wrong size keeps
  // the reads below inside the file.
  ASSERT_EQ(file.size(), 32644u);
  for (std::size_t n = 0; n < 256; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ReadLe32(file, n * 128), static_cast<std::uint32_t>(table[n]));
    // The last record ends after its four value bytes, so it has no padding to look at.
    if (n < 255) {
      for (std::size_t k = 4; k < 128; ++k) ASSERT_EQ(file[n * 128 + k], 0);
    }
  }
  // Entry 15, white: red 63, green 63, blue 63, then the zero high byte.
  EXPECT_EQ(file[15 * 128 + 0], 63);
  EXPECT_EQ(file[15 * 128 + 1], 63);
  EXPECT_EQ(file[15 * 128 + 2], 63);
  EXPECT_EQ(file[15 * 128 + 3], 0);
}

}  // namespace
}  // namespace tintor
