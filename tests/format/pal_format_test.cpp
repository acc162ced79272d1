/*
 * Checks that a palette table survives being encoded and decoded as a PAL file, with each entry in
 * the first 4 bytes of a 128-byte record, and that bytes a cut file lacks count as zero.
 */
#include "format/pal_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tintor {
namespace {

TEST(PalFile, EncodesAndDecodesEveryEntryAtTheStartOfItsRecord) {
  PaletteTable table{};
  for (std::size_t n = 0; n < table.size(); ++n) table[n] = PackPalette(static_cast<int>(n % 64), 1, 2);
  table[255] = kPaletteUnchanged;
  const std::vector<std::uint8_t> file = EncodePalFile(table);
  // 255 * 128 + 4 = 32644: the last record ends with its entry, unpadded.
  ASSERT_EQ(file.size(), 32644U);
  EXPECT_EQ(file[32640], 0xFF) << "entry 255 is the last 4 bytes";
  EXPECT_EQ(DecodePalFile(file), table);
}

TEST(PalFile, BytesPastTheEndReadAsZero) {
  // 898 bytes: entries 0..6 are whole, entry 7 (at 896) has its first 2 bytes.
  std::vector<std::uint8_t> file(898, 0x21);
  const PaletteTable table = DecodePalFile(file);
  for (std::size_t n = 0; n < 7; ++n) EXPECT_EQ(table[n], 0x21212121) << n;
  EXPECT_EQ(table[7], 0x2121) << "the two bytes that are there, and zeros for the rest";
  for (std::size_t n = 8; n < table.size(); ++n) EXPECT_EQ(table[n], 0) << n;
  EXPECT_EQ(PalRecordValue({}, 0), 0);
}

}  // namespace
}  // namespace tintor
