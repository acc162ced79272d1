// What a QuickBASIC program gets from the files the editor writes, read here the way it reads them and
// without any of the program's code:
//   DIM A%(n): BLOAD "PIC.BSV", VARPTR(A%(0))  -- a 7-byte header (&HFD, segment, offset, length), then
//                                                the bytes of the array: A%(0) width in bits, A%(1) height,
//                                                then one colour byte per pixel, row by row
//   PUT (x, y), A%, PSET                       -- in SCREEN 13
//   OPEN "MINE.PAL" FOR RANDOM AS #1 LEN = 128 -- 256 records, GET #1, n + 1, value& for colour n
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tests/files/picture_fixtures.h"

namespace tintor::testing {
namespace {

// BLOAD: the array's bytes, after checking the header's marker and that the length is all there.
std::vector<std::uint8_t> Bload(const std::vector<std::uint8_t>& file) {
  if (file.size() < 7 || file[0] != 0xFD) throw std::runtime_error("not a BSAVE file");
  const std::size_t length = file[5] | (file[6] << 8);
  if (file.size() != 7 + length) throw std::runtime_error("length field does not match the file");
  return {file.begin() + 7, file.end()};
}

// PUT (x, y), A%, PSET on a 320 x 200 SCREEN 13, which refuses a block that does not fit.
void Put(std::vector<std::uint8_t>& screen, int x, int y, const std::vector<std::uint8_t>& array) {
  const int width_bits = array.at(0) | (array.at(1) << 8);
  const int height = array.at(2) | (array.at(3) << 8);
  if (width_bits % 8 != 0) throw std::runtime_error("SCREEN 13 blocks are 8 bits a pixel");
  const int width = width_bits / 8;
  if (x + width > 320 || y + height > 200) throw std::runtime_error("Illegal function call");
  if (array.size() < 4 + static_cast<std::size_t>(width * height))
    throw std::runtime_error("array too small");
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      screen[static_cast<std::size_t>((y + row) * 320 + x + column)] =
          array[4 + static_cast<std::size_t>(row * width + column)];
    }
  }
}

// GET #1, record, value& on a file opened FOR RANDOM with LEN = 128; past the end reads zeros.
std::int32_t GetLong(const std::vector<std::uint8_t>& file, int record) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t at = static_cast<std::size_t>(record - 1) * 128 + static_cast<std::size_t>(i);
    if (at < file.size()) value |= static_cast<std::uint32_t>(file[at]) << (8 * i);
  }
  return static_cast<std::int32_t>(value);
}

TEST(QuickBasicLayout, APutOfTheSavedBlockRedrawsTheRectangle) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Save);
  session.script().Drag(70, 30, 149, 89);
  Type(session, "part\r");
  session.Run();

  std::vector<std::uint8_t> screen13(320 * 200, 0);
  Put(screen13, 70, 30, Bload(session.FileBytes("PART.BSV")));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 70 && x <= 149 && y >= 30 && y <= 89;
      ASSERT_EQ(screen13[static_cast<std::size_t>(y * 320 + x)], inside ? Pattern(x, y) : 0) << x << "," << y;
    }
  }
}

TEST(QuickBasicLayout, ThePaletteFileGivesEveryColourItsValue) {
  EditorSession session;
  session.ClickCell(Tool::Save, 2);
  Type(session, "p\rmine\r");
  session.Run();

  const std::vector<std::uint8_t> file = session.FileBytes("MINE.PAL");
  for (int colour = 0; colour < 256; ++colour) {
    const std::int32_t value = GetLong(file, colour + 1);
    const Rgb6 shown = session.screen().PaletteEntry(colour);
    EXPECT_EQ(value & 0xFF, shown.red) << colour;
    EXPECT_EQ((value >> 8) & 0xFF, shown.green) << colour;
    EXPECT_EQ((value >> 16) & 0xFF, shown.blue) << colour;
    EXPECT_EQ(value >> 24, 0) << colour;
  }
}

}  // namespace
}  // namespace tintor::testing
