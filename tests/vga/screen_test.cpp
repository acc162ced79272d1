/*
 * Checks the emulated 320 x 200, 256-colour screen by drawing on it and reading back what it
 * holds: its palette, clip, lines, boxes, ellipses, fills, block copies and the record it keeps of
 * what a display should show. Most tests start from a new Screen already in graphics mode, set a
 * background and perhaps the canvas clip, call one primitive and compare single pixels or a whole
 * snapshot. Refusals are read as BASIC error numbers, usually followed by a check that nothing
 * changed. The fill is also run against a slow queue-based fill on random pictures. The display
 * tests depend on call order, because BeginFrame sets the picture that changes are measured from
 * and BusySinceInputCall resets itself when asked.
 */
#include "vga/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dosfs/basic_error.h"
#include "format/image_block.h"

namespace tintor {
namespace {

// Both corners belong to the rectangle, so it is 268 pixels wide (51 to 318) and 134 high (1 to
// 134).
constexpr ClipRect kCanvas{51, 1, 318, 134};

// Gives 0 when the operation throws nothing, so expecting 5 fails both on a call that goes through
// and on one that raises another number. An exception that is not a BasicError passes through and
// fails the test by itself.
int ErrorOf(auto&& operation) {
  try {
    operation();
  } catch (const BasicError& e) {
    return e.number;
  }
  return 0;
}

// GoogleTest builds a new fixture for each TEST_F, so pixels, palette and clip never carry over
// from one test to the next.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { screen.EnterGraphicsScreen(); }

  // Drops the clip so that the whole screen is painted, and leaves it dropped. A test that wants
  // the canvas clip has to call ClipToCanvas after this, not before.
  void FillAll(int colour) {
    screen.ClearClip();
    screen.FillBox(0, 0, 319, 199, colour);
  }
  void ClipToCanvas() { screen.SetClip(kCanvas.x1, kCanvas.y1, kCanvas.x2, kCanvas.y2); }

  // A w x h block whose pixel (c, r) holds value(c, r).
  template <typename Value>
  static std::vector<std::uint8_t> MakeBlock(int w, int h, Value value) {
    // The layout is a four-byte header and then one byte per pixel, row after row. In a 19 x 2
    // block the last pixel (18, 1) lands at 4 + 1 * 19 + 18 = 41.
    std::vector<std::uint8_t> block(ImageBlockBytes(w, h));
    WriteImageBlockHeader(block, w, h);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) block[4 + static_cast<std::size_t>(r * w + c)] = value(c, r);
    return block;
  }
  static std::vector<std::uint8_t> SolidBlock(int w, int h, std::uint8_t v) {
    return MakeBlock(w, h, [v](int, int) { return v; });
  }

  // A copy, not a view, so it can be compared after further drawing.
  std::vector<std::uint8_t> Snapshot() const { return {screen.Pixels().begin(), screen.Pixels().end()}; }

  Screen screen;
};

// ---- palette ----

TEST_F(ScreenTest, PaletteEntryTakesSixBitComponentsAndRefusesMore) {
  screen.SetPaletteEntry(3, PackPalette(63, 10, 1));
  EXPECT_EQ(screen.PaletteEntry(3).red, 63);
  EXPECT_EQ(screen.PaletteEntry(3).green, 10);
  EXPECT_EQ(screen.PaletteEntry(3).blue, 1);

  // 64 is one past the six-bit range, tried in each component in turn because each needs its own
  // check. -2 shows that -1 is the only negative value taken.
  for (const std::int32_t bad : {PackPalette(64, 0, 0), PackPalette(0, 64, 0), PackPalette(0, 0, 64), -2}) {
    EXPECT_EQ(ErrorOf([&] { screen.SetPaletteEntry(3, bad); }), 5) << bad;
  }
  // Entry 3 still has red 63, which also shows that the four refused calls above left it alone.
  screen.SetPaletteEntry(3, kPaletteUnchanged);
  EXPECT_EQ(screen.PaletteEntry(3).red, 63);
}

TEST_F(ScreenTest, SetPaletteChecksAllEntriesBeforeChangingAny) {
  PaletteTable table{};
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = PackPalette(i % 64, 1, 2);
  // The bad entry sits behind 200 good ones. Code that checked and stored entry by entry would
  // have set green to 1 in entries 0 to 199 before raising the error, and the loop below would
  // find it.
  table[200] = PackPalette(64, 0, 0);
  EXPECT_EQ(ErrorOf([&] { screen.SetPalette(table); }), 5);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(screen.PaletteEntry(i).green, 0) << i;

  // Entry 200 gets a colour the table could not have given it: red 5, where the loop above made
  // 200 % 64 = 8. Finding 5 afterwards shows that the entry was skipped.
  table[200] = kPaletteUnchanged;
  screen.SetPaletteEntry(200, PackPalette(5, 6, 7));
  screen.SetPalette(table);
  EXPECT_EQ(screen.PaletteEntry(10).red, 10);
  EXPECT_EQ(screen.PaletteEntry(200).red, 5);  // -1 left it as it was
}

// ---- clip ----

TEST_F(ScreenTest, ReadPixelIsMinusOneOutsideTheClip) {
  FillAll(9);
  ClipToCanvas();
  EXPECT_EQ(screen.ReadPixel(50, 10), -1);
  EXPECT_EQ(screen.ReadPixel(51, 10), 9);
  EXPECT_EQ(screen.ReadPixel(50.5, 10), -1);  // rounds to 50
  EXPECT_EQ(screen.ReadPixel(51.5, 10), 9);
  EXPECT_EQ(screen.ReadPixel(318, 135), -1);
  // Without a clip the screen's own edges still bound the read, so column -1 and column 320 give
  // -1 as well.
  screen.ClearClip();
  EXPECT_EQ(screen.ReadPixel(50, 10), 9);
  EXPECT_EQ(screen.ReadPixel(-1, 0), -1);
  EXPECT_EQ(screen.ReadPixel(320, 0), -1);
}

TEST_F(ScreenTest, EveryPrimitiveIsCutAtTheClip) {
  const std::vector<std::pair<const char*, std::function<void(Screen&)>>> primitives = {
      {"PlotPixel",
       [](Screen& s) {
         // The first three points miss the canvas on the left, at the top, and at the right and
         // bottom together. Only (60, 10) may change, and it is needed for the count of changed
         // pixels to be above 0.
         s.PlotPixel(50, 10, 4);
         s.PlotPixel(60, 0, 4);
         s.PlotPixel(319, 135, 4);
         s.PlotPixel(60, 10, 4);
       }},
      {"DrawLine", [](Screen& s) { s.DrawLine(-20, -20, 340, 220, 4); }},
      {"DrawBox", [](Screen& s) { s.DrawBox(200, 100, 20, -5, 4); }},
      {"FillBox", [](Screen& s) { s.FillBox(0, 0, 319, 199, 4); }},
      {"DrawEllipse", [](Screen& s) { s.DrawEllipse(60, 10, 100, 4, 1.0); }},
      {"FloodFill", [](Screen& s) { s.FloodFill(100, 50, 4, 15); }},
      {"PasteBlock",
       [](Screen& s) {
         // top-left above and left of the clip; only the bottom-right corner (279, 114) is tested
         std::vector<std::uint8_t> block = SolidBlock(250, 120, 4);
         s.PasteBlock(30, -5, block, PutAction::Pset);
       }},
  };
  for (const auto& [name, draw] : primitives) {
    // FillAll removes the clip, so the two calls must stay in this order. The other way round, the
    // primitive would draw unclipped.
    FillAll(7);
    ClipToCanvas();
    draw(screen);
    // Counted so that a primitive which draws nothing at all cannot pass merely by leaving the
    // outside alone.
    int inside_changed = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (kCanvas.Contains(x, y)) {
          inside_changed += screen.Pixel(x, y) != 7;
        } else {
          // ASSERT ends the test at the first stray pixel; there are 28088 pixels outside the
          // canvas that could otherwise each print a failure.
          ASSERT_EQ(screen.Pixel(x, y), 7) << name << " at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(inside_changed, 0) << name;
  }
}

TEST_F(ScreenTest, ClipMustLieOnTheScreen) {
  screen.SetClip(318, 134, 51, 1);  // corners in any order
  EXPECT_EQ(screen.Clip().x1, 51);
  EXPECT_EQ(screen.Clip().y2, 134);
  // One corner is a single pixel off the screen in each refused call. The clip set before must
  // survive both, which the last line checks.
  EXPECT_EQ(ErrorOf([&] { screen.SetClip(-1, 0, 10, 10); }), 5);
  EXPECT_EQ(ErrorOf([&] { screen.SetClip(0, 0, 320, 10); }), 5);
  EXPECT_EQ(screen.Clip().x1, 51);
}

// ---- colours, lines, boxes ----

TEST_F(ScreenTest, ColoursActByTheirLowEightBits) {
  // A background of 9 makes colour 0 visible as a change. The colours then reduce to 256 - 256 =
  // 0, 271 - 256 = 15 and -1, whose low eight bits are 255.
  FillAll(9);
  screen.DrawLine(0, 0, 10, 0, 256);
  screen.PlotPixel(0, 1, 271);
  screen.FillBox(0, 2, 3, 2, -1);
  EXPECT_EQ(screen.Pixel(5, 0), 0);
  EXPECT_EQ(screen.Pixel(0, 1), 15);
  EXPECT_EQ(screen.Pixel(3, 2), 255);
}

// Counts every pixel that is not 0, so the caller has to start from a cleared screen and draw in a
// colour whose low eight bits are not 0.
std::set<std::pair<int, int>> LitPixels(const Screen& screen) {
  std::set<std::pair<int, int>> lit;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (screen.Pixel(x, y)) lit.insert({x, y});
  return lit;
}

TEST_F(ScreenTest, LineIsBresenhamWithBothEnds) {
  using Pixels = std::set<std::pair<int, int>>;
  // Columns 1 and 3 fall exactly between two rows, at 0.5 and 1.5. The expected pixels (1, 0) and
  // (3, 1) fix the tie towards the row nearer the start. The steep line after it is the same set
  // with x and y exchanged.
  screen.DrawLine(0, 0, 4, 2, 1);
  EXPECT_EQ(LitPixels(screen), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
  screen.ClearScreen();
  screen.DrawLine(0, 0, 2, 4, 1);
  EXPECT_EQ(LitPixels(screen), (Pixels{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}));
  screen.ClearScreen();

  screen.DrawLine(100.5, 50, 100.5, 50, 2);  // one point; 100.5 rounds to 100
  EXPECT_EQ(screen.Pixel(100, 50), 2);
  EXPECT_EQ(screen.Pixel(101, 50), 0);

  // Runs up and to the left, so both steps are negative.
  screen.DrawLine(200, 150, 190, 120, 3);
  EXPECT_EQ(screen.Pixel(200, 150), 3);
  EXPECT_EQ(screen.Pixel(190, 120), 3);
}

// One pixel in each column of a mostly horizontal line (each row of a steep one), from end to end.
TEST_F(ScreenTest, LinesInEveryDirectionReachBothEnds) {
  for (int dy = -12; dy <= 12; ++dy) {
    for (int dx = -12; dx <= 12; ++dx) {
      // LitPixels looks at the whole screen, so the previous line has to go before the next is
      // counted.
      screen.ClearScreen();
      screen.DrawLine(100, 100, 100 + dx, 100 + dy, 1);
      const auto lit = LitPixels(screen);
      // The longer side decides the count: dx = 12, dy = -5 gives 13 pixels, and dx = dy = 0 gives
      // the single point. More would mean doubled pixels in a column or row, fewer a gap.
      ASSERT_EQ(lit.size(), static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy)) + 1))
          << dx << "," << dy;
      ASSERT_TRUE(lit.contains({100, 100}) && lit.contains({100 + dx, 100 + dy})) << dx << "," << dy;
    }
  }
}

TEST_F(ScreenTest, BoxesTakeCornersInAnyOrder) {
  screen.DrawBox(20, 15, 10, 5, 6);
  int outline = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) outline += screen.Pixel(x, y) == 6;
  }
  // The box covers columns 10 to 20 and rows 5 to 15. Top and bottom give 11 pixels each and the
  // sides 9 each, since the corners are counted once: 40 in all.
  EXPECT_EQ(outline, 2 * 11 + 2 * 9);
  EXPECT_EQ(screen.Pixel(10, 5), 6);
  EXPECT_EQ(screen.Pixel(20, 15), 6);
  EXPECT_EQ(screen.Pixel(15, 10), 0);

  screen.FillBox(40, 30, 35, 28, 8);
  int filled = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) filled += screen.Pixel(x, y) == 8;
  // Columns 35 to 40 and rows 28 to 30, both ends included.
  EXPECT_EQ(filled, 6 * 3);
}

// ---- PasteBlock ----

struct PutCase {
  // How the block's byte meets the byte already on the screen. Pset and Preset ignore the screen's
  // byte; And, Or and Xor combine the two.
  PutAction action;
  std::uint8_t screen_byte;
  std::uint8_t block_byte;
  // The byte expected on the screen afterwards. Preset stores the block's byte inverted: 0x3C
  // becomes 0xC3, and 0x00 becomes 0xFF whatever was there.
  std::uint8_t result;
};

TEST_F(ScreenTest, PutActionsCombineIndices) {
  // With 0xA5 = 10100101 and 0x3C = 00111100, And gives 00100100 = 0x24, Or 10111101 = 0xBD and
  // Xor 10011001 = 0x99. All the results differ, so two actions mixed up cannot pass.
  const PutCase cases[] = {
      {PutAction::Pset, 0xA5, 0x3C, 0x3C},   {PutAction::Preset, 0xA5, 0x3C, 0xC3},
      {PutAction::Preset, 0x12, 0x00, 0xFF}, {PutAction::And, 0xA5, 0x3C, 0x24},
      {PutAction::Or, 0xA5, 0x3C, 0xBD},     {PutAction::Xor, 0xA5, 0x3C, 0x99},
  };
  for (const PutCase& c : cases) {
    FillAll(c.screen_byte);
    screen.PasteBlock(10, 10, SolidBlock(19, 2, c.block_byte), c.action);  // 19 = two words and three
    for (int x = 10; x <= 28; ++x) {
      EXPECT_EQ(screen.Pixel(x, 10), c.result) << static_cast<int>(c.action) << " at " << x;
      EXPECT_EQ(screen.Pixel(x, 11), c.result) << static_cast<int>(c.action) << " at " << x;
    }
    // The pixels just left of, right of and below the block keep the background, so a paste that
    // works in whole words must not run past column 28.
    EXPECT_EQ(screen.Pixel(9, 11), c.screen_byte);
    EXPECT_EQ(screen.Pixel(29, 11), c.screen_byte);
    EXPECT_EQ(screen.Pixel(28, 12), c.screen_byte);
  }
}

TEST_F(ScreenTest, XorTwiceRestoresTheScreen) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) screen.WritePixel(x, y, static_cast<std::uint8_t>(x * 7 + y * 3));
  const auto before = Snapshot();
  const auto block =
      MakeBlock(37, 21, [](int c, int r) { return static_cast<std::uint8_t>(c * 11 ^ r * 5); });
  screen.PasteBlock(100.5, 60, block, PutAction::Xor);
  // Without this check a paste that did nothing would pass, since the screen would equal its old
  // self at the end.
  EXPECT_NE(Snapshot(), before);
  screen.PasteBlock(100.5, 60, block, PutAction::Xor);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScreenTest, PasteIsAllOrNothingAtTheClipsBottomRight) {
  FillAll(7);
  ClipToCanvas();
  const auto block = SolidBlock(10, 10, 3);
  screen.PasteBlock(309, 125, block, PutAction::Pset);  // bottom-right (318, 134)
  EXPECT_EQ(screen.Pixel(318, 134), 3);
  EXPECT_EQ(screen.Pixel(309, 125), 3);

  // The paste that succeeded left its 3s behind, so the background is laid again, and the clip
  // after it, before the refusals are tried.
  FillAll(7);
  ClipToCanvas();
  // Compared after three refused pastes. In each the block's top-left corner lies well inside the
  // clip, so a paste that cut the block at the edge, or wrote rows before checking, would show
  // here.
  const auto before = Snapshot();
  EXPECT_EQ(ErrorOf([&] { screen.PasteBlock(310, 125, block, PutAction::Pset); }), 5);
  EXPECT_EQ(ErrorOf([&] { screen.PasteBlock(309, 126, block, PutAction::Pset); }), 5);
  EXPECT_EQ(ErrorOf([&] { screen.PasteBlock(309.5, 125, block, PutAction::Pset); }), 5);  // rounds to 310
  EXPECT_EQ(Snapshot(), before);
  screen.PasteBlock(308.5, 125, block, PutAction::Pset);  // rounds to 308
  EXPECT_EQ(screen.Pixel(308, 125), 3);
  // From column 308 the ten columns end at 317, so 318 keeps the background. Had 308.5 gone up to
  // 309, this pixel would be 3.
  EXPECT_EQ(screen.Pixel(318, 125), 7);
}

TEST_F(ScreenTest, WholeScreenBlockRoundTrips) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) screen.WritePixel(x, y, static_cast<std::uint8_t>(x ^ y));
  const auto before = Snapshot();
  // Big enough for a block of all 320 x 200 pixels with its header.
  BlockBuffer buffer{};
  screen.CaptureBlock(0, 0, 319, 199, buffer);
  FillAll(0);
  screen.PasteBlock(0, 0, buffer, PutAction::Pset);
  EXPECT_EQ(Snapshot(), before);
  ClipToCanvas();
  // Placed at (51, 1), the block would reach (370, 200), past the clip's bottom right, so it is
  // refused and not cut.
  EXPECT_EQ(ErrorOf([&] { screen.PasteBlock(51, 1, buffer, PutAction::Pset); }), 5);
}

// A block header as raw words with the size of the buffer around it, so that a header can claim
// more than the buffer holds.
struct ForeignHeader {
  const char* what;
  // The width times 8: 80 stands for ten pixels, and 2568 for 321, one more than a row has.
  std::uint16_t width_word;
  std::uint16_t height_word;
  // The size the paste is given. A 10 x 10 block needs 4 + 100 bytes, so 4 + 99 is one pixel
  // short.
  std::size_t buffer_bytes;
};

TEST_F(ScreenTest, PasteRefusesHeadersNoCaptureMakes) {
  const ForeignHeader headers[] = {
      {"width word 0", 0, 10, 1000},
      {"width word not a multiple of 8", 12, 10, 1000},
      {"wider than the screen", 2568, 1, 1000},
      {"height 0", 80, 0, 1000},
      {"taller than the screen", 8, 201, 1000},
      {"pixels beyond the buffer", 80, 10, 4 + 99},
      {"no room for a header", 8, 1, 3},
  };
  FillAll(7);
  const auto before = Snapshot();
  for (const ForeignHeader& h : headers) {
    // At least four bytes at first, so that the header can be written even in the case that ends
    // up with three. The pixels are 1 on a screen of 7, so any that got through would show in the
    // snapshot.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(h.buffer_bytes, 4), 1);
    buffer[0] = static_cast<std::uint8_t>(h.width_word & 0xFF);  // width word, little-endian
    buffer[1] = static_cast<std::uint8_t>(h.width_word >> 8);
    buffer[2] = static_cast<std::uint8_t>(h.height_word & 0xFF);  // height word
    buffer[3] = static_cast<std::uint8_t>(h.height_word >> 8);
    // Cuts the buffer to the size under test only now that the header is in. For three bytes this
    // drops the high byte of the height word.
    buffer.resize(h.buffer_bytes);
    EXPECT_EQ(ErrorOf([&] { screen.PasteBlock(0, 0, buffer, PutAction::Pset); }), 5) << h.what;
  }
  EXPECT_EQ(Snapshot(), before);
}

// ---- CaptureBlock ----

TEST_F(ScreenTest, CaptureTakesCornersInAnyOrderAndIgnoresTheClip) {
  // Six different values, so that rows or columns in the wrong order cannot go unnoticed. They lie
  // left of the canvas, where ReadPixel would give -1 under the clip set below.
  screen.WritePixel(10, 20, 1);
  screen.WritePixel(11, 20, 2);
  screen.WritePixel(12, 20, 3);
  screen.WritePixel(10, 21, 4);
  screen.WritePixel(11, 21, 5);
  screen.WritePixel(12, 21, 6);
  ClipToCanvas();
  // The 3 x 2 block takes 4 + 6 = 10 bytes; the other two stand guard behind it.
  std::vector<std::uint8_t> buffer(12, 0xEE);
  // The corners given are top right and bottom left, so x has to be put in order while y already
  // is.
  screen.CaptureBlock(12, 20, 10, 21, buffer);
  const std::vector<std::uint8_t> expected = {
      0x18, 0x00,     // width word 3 x 8
      0x02, 0x00,     // height word 2
      1,    2,    3,  // row 20
      4,    5,    6,  // row 21
      0xEE, 0xEE,     // beyond the block: untouched
  };
  EXPECT_EQ(buffer, expected);
}

TEST_F(ScreenTest, CaptureOffTheScreenReadsZero) {
  FillAll(9);
  // Filled with 0xEE so that the zeros expected for pixels off the screen must have been written
  // and cannot be left over.
  std::vector<std::uint8_t> buffer(ImageBlockBytes(4, 3), 0xEE);
  screen.CaptureBlock(-2, -1, 1, 1, buffer);
  const std::vector<std::uint8_t> expected = {
      0x20, 0x00, 0x03, 0x00,  // 4 x 3
      0,    0,    0,    0,     // row -1
      0,    0,    9,    9,     // row 0
      0,    0,    9,    9,     // row 1
  };
  EXPECT_EQ(buffer, expected);

  std::vector<std::uint8_t> right(ImageBlockBytes(3, 1));
  // Overhangs the bottom-right corner by one column: 318 and 319 are read as 9, and 320 as 0.
  screen.CaptureBlock(318, 199, 320, 199, right);
  EXPECT_EQ(right, (std::vector<std::uint8_t>{0x18, 0, 1, 0, 9, 9, 0}));
}

TEST_F(ScreenTest, CaptureIntoTooSmallABufferLeavesItUnchanged) {
  // One byte less than a 10 x 10 block needs. The size has to be checked before the header goes
  // in, or the first bytes would no longer be 0xEE.
  std::vector<std::uint8_t> buffer(ImageBlockBytes(10, 10) - 1, 0xEE);
  EXPECT_EQ(ErrorOf([&] { screen.CaptureBlock(0, 0, 9, 9, buffer); }), 5);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));
  BlockBuffer whole{};
  // Columns 0 to 320 are 321, which makes the block 200 bytes larger than one of the whole screen.
  EXPECT_EQ(ErrorOf([&] { screen.CaptureBlock(0, 0, 320, 199, whole); }), 5);
}

// ---- DrawEllipse ----

struct Outline {
  std::set<std::pair<int, int>> points;  // relative to the centre
  // The farthest distance reached on each side, all counted as positive numbers from the centre.
  int left = 0, right = 0, up = 0, down = 0;
};

// Wipes the screen but relies on the clip staying as the caller set it, which the clip test uses.
// The ellipse is left on the screen, so a caller can go on to fill around it.
Outline MeasureEllipse(Screen& screen, int cx, int cy, double r, double aspect) {
  screen.ClearScreen();
  screen.DrawEllipse(cx, cy, r, 15, aspect);
  Outline o;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (screen.Pixel(x, y) == 15) o.points.insert({x - cx, y - cy});
  for (const auto& [x, y] : o.points) {
    o.left = std::max(o.left, -x);
    o.right = std::max(o.right, x);
    o.up = std::max(o.up, -y);
    o.down = std::max(o.down, y);
  }
  return o;
}

// Walks from one point to its neighbours, diagonal ones included, and compares the number reached
// with the whole set. An outline in two pieces reaches fewer. An empty set counts as not
// connected, so an ellipse that drew nothing fails.
bool EightConnected(const std::set<std::pair<int, int>>& points) {
  if (points.empty()) return false;
  std::set<std::pair<int, int>> seen{*points.begin()};
  std::deque<std::pair<int, int>> queue{*points.begin()};
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const std::pair<int, int> next{x + dx, y + dy};
        // The insert succeeds only the first time a point is met, so each is queued once and the
        // walk ends. The point itself is among the nine tried and is already in the set.
        if (points.contains(next) && seen.insert(next).second) queue.push_back(next);
      }
  }
  return seen.size() == points.size();
}

// Asks of each point that its mirror images left to right and top to bottom are there too. An
// empty set passes, so EightConnected has to be asked as well.
bool Symmetric(const std::set<std::pair<int, int>>& points) {
  return std::all_of(points.begin(), points.end(), [&](const auto& p) {
    return points.contains({-p.first, p.second}) && points.contains({p.first, -p.second});
  });
}

// r and aspect are what is passed; rx and ry are the radii expected. Up to an aspect of 1, r is
// the horizontal radius and ry = r * aspect. Above 1, r is the vertical radius and rx = r /
// aspect. Both are rounded to whole pixels, with halves going to the even number.
struct EllipseCase {
  double r;
  double aspect;
  int rx;
  int ry;
};

TEST_F(ScreenTest, EllipseHasExactlyTheRadiiOfItsAspect) {
  const EllipseCase cases[] = {
      {30, 2.0, 15, 30},                     // aspect above 1: r is the vertical radius
      {30, 1.0, 30, 30},                     //
      {30, Screen::kDefaultAspect, 30, 25},  // 24.96 rounds to 25
      {10, 0.5, 10, 5},                      //
      {7, 3.0 / 7.0, 7, 3},                  // an oval 7 across, 3 down
      {7, 7.0 / 3.0, 3, 7},                  // an oval 3 across, 7 down
      {3.5, Screen::kDefaultAspect, 4, 3},   // 3.5 rounds to 4, 2.91 to 3
      {1, 1.0, 1, 1},                        //
      {16, 0.28125, 16, 4},                  // 4.5 rounds to 4
      {80, 0.0625, 80, 5},                   // a flat one
      {99, 99.0, 1, 99},                     // a tall thin one
      {20, 0.01, 20, 0},                     // no height: a horizontal line
      {0, 1.0, 0, 0},                        // the centre pixel
  };
  for (const EllipseCase& c : cases) {
    // From row 100 the largest radius of 99 spans rows 1 to 199, so no case is cut by the screen's
    // edge and each measured extent is the ellipse's own.
    const Outline o = MeasureEllipse(screen, 160, 100, c.r, c.aspect);
    EXPECT_EQ(o.right, c.rx) << c.r << " " << c.aspect;
    EXPECT_EQ(o.left, c.rx) << c.r << " " << c.aspect;
    EXPECT_EQ(o.down, c.ry) << c.r << " " << c.aspect;
    EXPECT_EQ(o.up, c.ry) << c.r << " " << c.aspect;
    EXPECT_TRUE(Symmetric(o.points)) << c.r << " " << c.aspect;
    EXPECT_TRUE(EightConnected(o.points)) << c.r << " " << c.aspect;
  }
  screen.ClearScreen();
  screen.DrawEllipse(160.5, 99.5, 0, 15);  // 160.5 -> 160, 99.5 -> 100
  EXPECT_EQ(screen.Pixel(160, 100), 15);
}

// The Oval tool's way of asking for rx across and ry down, for every small pair: the outline must have
// exactly those extents and hold a fill in (a gap would let a 4-connected fill out).
TEST_F(ScreenTest, EveryOvalIsClosedWithExactExtents) {
  for (int rx = 1; rx <= 45; ++rx) {
    for (int ry = 1; ry <= 45; ++ry) {
      // The larger radius is passed as r, and the aspect decides which axis it belongs to. For 7 x
      // 3, r = 7 and the aspect is 3/7, so ry = 7 * 3/7 = 3. For 3 x 7, r = 7 again and the aspect
      // is 7/3, so rx = 7 / (7/3) = 3.
      const double r = std::max(rx, ry);
      const double aspect = static_cast<double>(ry) / rx;
      const Outline o = MeasureEllipse(screen, 160, 100, r, aspect);
      ASSERT_EQ(o.right, rx) << rx << "x" << ry;
      ASSERT_EQ(o.left, rx) << rx << "x" << ry;
      ASSERT_EQ(o.down, ry) << rx << "x" << ry;
      ASSERT_EQ(o.up, ry) << rx << "x" << ry;
      ASSERT_TRUE(Symmetric(o.points)) << rx << "x" << ry;
      ASSERT_TRUE(EightConnected(o.points)) << rx << "x" << ry;
      // Starts outside the oval, in the screen's corner, and is stopped by colour 15 alone. A
      // centre still 0 was not reached; 15 is allowed because the outline of a very thin oval may
      // run through the centre. Only the paint colour 4 means a gap.
      screen.FloodFill(0, 0, 4, 15);
      const std::uint8_t centre = screen.Pixel(160, 100);
      ASSERT_TRUE(centre == 15 || centre == 0) << "the fill got inside " << rx << "x" << ry;
    }
  }
}

TEST_F(ScreenTest, EllipseIsCutAtTheClip) {
  // Set before measuring, since MeasureEllipse draws under whatever clip is in force.
  ClipToCanvas();
  const Outline o = MeasureEllipse(screen, 60, 10, 30, 1.0);
  EXPECT_EQ(o.right, 30);
  EXPECT_EQ(o.down, 30);
  EXPECT_EQ(o.left, 9);  // x = 51 is the clip's edge; nothing beyond
  EXPECT_FALSE(o.points.contains({0, -30}));
}

// ---- FloodFill ----

TEST_F(ScreenTest, FloodFillPaintsTheWholeScreen) {
  // No pixel has the border colour, so the fill runs until the edges of the screen stop it.
  screen.FloodFill(160, 100, 4, 15);
  EXPECT_TRUE(
      std::all_of(screen.Pixels().begin(), screen.Pixels().end(), [](std::uint8_t p) { return p == 4; }));
}

TEST_F(ScreenTest, FloodFillPassesThroughThePaintColour) {
  screen.DrawBox(10, 10, 60, 40, 15);
  screen.DrawLine(30, 11, 30, 39, 4);  // a wall of the paint colour splits the box
  screen.PlotPixel(50, 20, 4);
  // Starts left of the wall at x = 30. The right part of the box must be painted too, so pixels
  // already in the paint colour cannot be taken as a sign that the fill has been there.
  screen.FloodFill(20, 20, 4, 15);
  for (int y = 11; y <= 39; ++y)
    for (int x = 11; x <= 59; ++x) ASSERT_EQ(screen.Pixel(x, y), 4) << x << "," << y;
  EXPECT_EQ(screen.Pixel(9, 20), 0);
  EXPECT_EQ(screen.Pixel(10, 20), 15);
}

TEST_F(ScreenTest, FloodFillIsFourConnectedAndStopsAtBorderAndClip) {
  // The diagonal of the box is 8-connected: a 4-connected fill cannot cross it.
  screen.DrawBox(100, 50, 140, 90, 15);
  screen.DrawLine(100, 50, 140, 90, 15);
  // At 30 across and 10 down from the box's corner, the start lies above the diagonal. (139, 51)
  // is the far corner of that half, and (101, 89) that of the other half, which must stay 0.
  screen.FloodFill(130, 60, 9, 15);
  EXPECT_EQ(screen.Pixel(139, 51), 9);
  EXPECT_EQ(screen.Pixel(101, 89), 0);

  // Wipes the box and the clip of the first part.
  FillAll(0);
  ClipToCanvas();
  screen.FloodFill(100, 100, 9, 15);
  EXPECT_EQ(screen.Pixel(51, 1), 9);
  EXPECT_EQ(screen.Pixel(318, 134), 9);
  EXPECT_EQ(screen.Pixel(50, 1), 0);
  EXPECT_EQ(screen.Pixel(100, 135), 0);
}

TEST_F(ScreenTest, FloodFillFromOutsideTheClipOrOnTheBorderChangesNothing) {
  screen.DrawBox(100, 50, 140, 90, 15);
  ClipToCanvas();
  const auto before = Snapshot();
  // (20, 20) is left of the canvas; (100, 60) lies on the left side of the box and so on the
  // border colour.
  screen.FloodFill(20, 20, 9, 15);
  screen.FloodFill(100, 60, 9, 15);
  // 271 - 256 = 15, so the start is on the border here too. Compared as 271 it would match no
  // pixel, and the fill would paint the canvas.
  screen.FloodFill(100, 60, 9, 271);  // border colours act by their low bits too
  EXPECT_EQ(Snapshot(), before);
}

// The plain fill the screen's own must agree with: pixel by pixel through a queue, every pixel that is not
// the border colour, inside the clip and 4-connected to the start, set as a figure sets it.
void SimpleFill(Screen& screen, int start_x, int start_y, std::uint8_t paint, std::uint8_t border) {
  const ClipRect clip = screen.Clip();
  // Tested before anything is queued, because the loop below checks only the neighbours and never
  // the start itself.
  if (!clip.Contains(start_x, start_y) || screen.Pixel(start_x, start_y) == border) return;
  // Marks have to be kept apart from the picture: a pixel that already has the paint colour is
  // walked through like the others, so its colour cannot tell whether it was visited.
  std::vector<bool> reached(kScreenPixels, false);
  std::vector<std::pair<int, int>> area;
  std::deque<std::pair<int, int>> next{{start_x, start_y}};
  reached[static_cast<std::size_t>(start_y * kScreenWidth + start_x)] = true;
  while (!next.empty()) {
    const auto [x, y] = next.front();
    next.pop_front();
    area.emplace_back(x, y);
    for (const auto& [nx, ny] :
         {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}}) {
      if (!clip.Contains(nx, ny) || screen.Pixel(nx, ny) == border) continue;
      const auto i = static_cast<std::size_t>(ny * kScreenWidth + nx);
      if (reached[i]) continue;
      // Marked when queued, not when taken out, or a pixel with several reached neighbours would
      // be queued several times.
      reached[i] = true;
      next.emplace_back(nx, ny);
    }
  }
  // Painted only once the area is complete, so the walk sees the picture as it was, even when the
  // paint is the border colour.
  for (const auto& [x, y] : area) screen.WritePixel(x, y, paint);
}

// Pictures a fill meets: speckles of the border colour from sparse to dense, walls, boxes and ovals that
// make rooms and mazes, over a few colours among which the paint colour often is.
std::vector<std::uint8_t> RandomPicture(std::mt19937& random, std::uint8_t border, std::uint8_t paint) {
  // border ^ 1 differs from the border in its lowest bit, so at least this colour is always one
  // the fill can enter. The other three may happen to equal the border.
  const std::array<std::uint8_t, 4> colours{0, paint, static_cast<std::uint8_t>(border ^ 1), 200};
  std::uniform_int_distribution<int> colour(0, 3);
  Screen picture;
  picture.EnterGraphicsScreen();
  const int background = colour(random);
  picture.FillBox(0, 0, 319, 199, colours[static_cast<std::size_t>(background)]);
  // Sets both kinds of speckle through whole-number division: 60 gives a 15 percent chance of a
  // mixed colour and 20 percent of the border colour for each pixel, while 0 to 2 give none of
  // either.
  const int density = std::uniform_int_distribution<int>(0, 60)(random);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (percent(random) < density / 4)
        picture.WritePixel(x, y, colours[static_cast<std::size_t>(colour(random))]);
      if (percent(random) < density / 3) picture.WritePixel(x, y, border);
    }
  }
  // Reaches 20 pixels beyond each edge, so that some figures are cut by the screen and leave rooms
  // open at its side.
  std::uniform_int_distribution<int> across(-20, 339);
  std::uniform_int_distribution<int> down(-20, 219);
  const int figures = std::uniform_int_distribution<int>(0, 40)(random);
  for (int k = 0; k < figures; ++k) {
    // Takes line, box and ellipse in turn, so the first three figures are one of each.
    switch (k % 3) {
      case 0:
        picture.DrawLine(across(random), down(random), across(random), down(random), border);
        break;
      case 1:
        picture.DrawBox(across(random), down(random), across(random), down(random), border);
        break;
      default:
        picture.DrawEllipse(across(random), down(random), std::uniform_int_distribution<int>(2, 90)(random),
                            border, std::uniform_real_distribution<double>(0.2, 3.0)(random));
    }
  }
  return {picture.Pixels().begin(), picture.Pixels().end()};
}

// Puts a screen into a known state for a round of fills. The old clip goes first and the new one
// comes last, so the whole picture gets in whatever the previous round left.
void ShowPicture(Screen& screen, const std::vector<std::uint8_t>& picture, const ClipRect& clip) {
  screen.ClearClip();
  for (int y = 0; y < kScreenHeight; ++y) {
    screen.WriteRun(0, y,
                    std::span(picture).subspan(static_cast<std::size_t>(y * kScreenWidth), kScreenWidth));
  }
  // Makes the picture just written the start of the frame, so that what the fills change is
  // measured against it.
  screen.BeginFrame();
  // Asked only to reset it; the answer, about writing the picture, is dropped. The first
  // comparison after a fill then speaks of that fill alone.
  screen.BusySinceInputCall();
  screen.SetClip(clip.x1, clip.y1, clip.x2, clip.y2);
}

// Many random pictures, clips, start points and colours: the fill gives the plain fill's pixels, the same
// shown image and the same word on what was drawn. One screen fills them all, so the fill's own memory is
// carried from each fill to the next, across every wrap of its fill numbers.
TEST(FloodFill, AgreesWithTheSimpleFillOnRandomPictures) {
  // The seed is fixed, so a picture number named in a failure comes back on the next run of the
  // same build.
  std::mt19937 random(20240611);
  Screen fast;
  Screen simple;
  fast.EnterGraphicsScreen();
  simple.EnterGraphicsScreen();
  std::uniform_int_distribution<int> any_colour(0, 255);
  for (int picture_number = 0; picture_number < 300; ++picture_number) {
    const auto border = static_cast<std::uint8_t>(any_colour(random));
    // For about one picture in four the paint is the border colour, where a fill turns its own
    // area into border.
    const auto paint = static_cast<std::uint8_t>(random() % 4 == 0 ? border : any_colour(random));
    const std::vector<std::uint8_t> picture = RandomPicture(random, border, paint);
    ClipRect clip{};
    if (random() % 2 == 0) {
      std::uniform_int_distribution<int> across(0, kScreenWidth - 1);
      std::uniform_int_distribution<int> down(0, kScreenHeight - 1);
      // Two equal draws give a clip one pixel wide or high, which is valid because both corners
      // are included.
      clip = ClipRect{across(random), down(random), across(random), down(random)};
      if (clip.x1 > clip.x2) std::swap(clip.x1, clip.x2);
      if (clip.y1 > clip.y2) std::swap(clip.y1, clip.y2);
    }
    ShowPicture(fast, picture, clip);
    ShowPicture(simple, picture, clip);
    // Fills one after another on the same picture, from the clip's corner and from anywhere (inside the
    // clip or not, on the border colour or not).
    for (int fill = 0; fill < 3; ++fill) {
      // The first fill starts on a corner of the clip and so always inside it; the other two may
      // start anywhere on the screen.
      const int x = fill == 0 ? clip.x1 : std::uniform_int_distribution<int>(0, kScreenWidth - 1)(random);
      const int y = fill == 0 ? clip.y1 : std::uniform_int_distribution<int>(0, kScreenHeight - 1)(random);
      // The second fill uses the colour RandomPicture mixed in, so it often meets areas that
      // already have its paint.
      const auto colour = static_cast<std::uint8_t>(fill == 1 ? paint : any_colour(random));
      fast.FloodFill(x, y, colour, border);
      SimpleFill(simple, x, y, colour, border);
      const std::string what = "picture " + std::to_string(picture_number) + ", fill " +
                               std::to_string(fill) + " at " + std::to_string(x) + "," + std::to_string(y);
      ASSERT_TRUE(std::equal(fast.Pixels().begin(), fast.Pixels().end(), simple.Pixels().begin())) << what;
      ASSERT_TRUE(
          std::equal(fast.ShownPixels().begin(), fast.ShownPixels().end(), simple.ShownPixels().begin()))
          << what;
      // The fills are not separated by a BeginFrame, so this answer and the shown image gather
      // over all three fills of a picture.
      ASSERT_EQ(fast.ChangedSinceFrameStart(), simple.ChangedSinceFrameStart()) << what;
      // Asking resets the answer on both screens, so the next fill is again judged by itself.
      ASSERT_EQ(fast.BusySinceInputCall(), simple.BusySinceInputCall()) << what;
    }
  }
}

// ---- display model ----

TEST_F(ScreenTest, APreviewUndoneWithinAFrameIsStillShown) {
  screen.BeginFrame();
  EXPECT_FALSE(screen.ChangedSinceFrameStart());
  BlockBuffer copy{};
  screen.CaptureBlock(51, 1, 318, 134, copy);
  screen.DrawBox(60, 10, 80, 30, 12);               // the outline of a rubber band
  // The stored pixels are back to 0, equal to the frame's start, but the shown image must keep the
  // 12. Otherwise an outline drawn and wiped between two frames would never be seen.
  screen.PasteBlock(51, 1, copy, PutAction::Pset);  // wiped at once
  EXPECT_EQ(screen.Pixel(60, 10), 0);
  EXPECT_EQ(screen.ShownPixels()[10 * kScreenWidth + 60], 12);
  EXPECT_TRUE(screen.ChangedSinceFrameStart());

  // The shown image falls back to the stored picture here. The frame still counts as changed
  // because the one before it showed something that is no longer there; only the BeginFrame after
  // that finds nothing to do.
  screen.BeginFrame();
  EXPECT_EQ(screen.ShownPixels()[10 * kScreenWidth + 60], 0);
  EXPECT_TRUE(screen.ChangedSinceFrameStart()) << "the frame with the outline must be followed";
  screen.BeginFrame();
  EXPECT_FALSE(screen.ChangedSinceFrameStart());
  screen.PasteBlock(51, 1, copy, PutAction::Pset);  // writes only what is there already
  EXPECT_FALSE(screen.ChangedSinceFrameStart());
  screen.SetPaletteEntry(1, PackPalette(1, 2, 3));
  EXPECT_TRUE(screen.ChangedSinceFrameStart());
}

// A decoded picture arrives in runs; the display shows them as it shows single pixels.
TEST_F(ScreenTest, ARunOfPixelsIsWrittenAndShown) {
  screen.BeginFrame();
  const std::array<std::uint8_t, 20> run{1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                         11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // Twenty pixels from column 300 end exactly at 319 on row 199, the last pixel of the screen.
  screen.WriteRun(300, 199, run);
  EXPECT_EQ(screen.Pixel(300, 199), 1);
  EXPECT_EQ(screen.Pixel(319, 199), 20);
  EXPECT_EQ(screen.ShownPixels()[199 * kScreenWidth + 319], 20);
  EXPECT_TRUE(screen.ChangedSinceFrameStart());
  screen.BeginFrame();
  screen.WriteRun(300, 199, run);  // the same pixels again
  EXPECT_FALSE(screen.ChangedSinceFrameStart());
}

TEST_F(ScreenTest, PastedBlocksShowTheLastValueThatDifferedFromTheFrameStart) {
  // An outline drawn and wiped by pasting the background back, and a block XORed twice, are still seen.
  screen.WritePixel(5, 5, 3);
  // The colour 3 written above becomes the frame's start, so pasting 3 back later is a return to
  // it.
  screen.BeginFrame();
  screen.PlotPixel(5, 5, 9);
  const std::array<std::uint8_t, 5> background{8, 0, 1, 0, 3};  // a 1x1 block of colour 3
  screen.PasteBlock(5, 5, background, PutAction::Pset);
  EXPECT_EQ(screen.Pixel(5, 5), 3);
  EXPECT_EQ(screen.ShownPixels()[5 * kScreenWidth + 5], 9);
  const auto block = SolidBlock(2, 2, 0x0F);
  screen.PasteBlock(200, 100, block, PutAction::Xor);
  // The second paste takes the pixels from 0x0F back to 0, their value at the frame's start, so
  // the shown image keeps 0x0F.
  screen.PasteBlock(200, 100, block, PutAction::Xor);
  EXPECT_EQ(screen.ShownPixels()[101 * kScreenWidth + 201], 0x0F);
}

TEST_F(ScreenTest, AFrameThatShowedAPreviewIsFollowedByOneThatShowsThePicture) {
  // A view switch there and back within one frame: the shown image held the other view; the display must
  // present once more, or the flash would stay on the screen while the program waits for input.
  screen.BeginFrame();
  EXPECT_FALSE(screen.ChangedSinceFrameStart());
  const std::array<std::uint8_t, 5> lit{8, 0, 1, 0, 9};
  const std::array<std::uint8_t, 5> dark{8, 0, 1, 0, 0};
  // The pixel goes from 0 to 9 and back to 0, so the stored picture ends as it began and only the
  // shown image tells that there is something to present.
  screen.PasteBlock(7, 7, lit, PutAction::Pset);
  screen.PasteBlock(7, 7, dark, PutAction::Pset);
  EXPECT_TRUE(screen.ChangedSinceFrameStart());
  screen.BeginFrame();
  EXPECT_TRUE(screen.ChangedSinceFrameStart()) << "the flash was shown; the picture is not yet";
  EXPECT_EQ(screen.ShownPixels()[7 * kScreenWidth + 7], 0);
  screen.BeginFrame();
  EXPECT_FALSE(screen.ChangedSinceFrameStart());
}

TEST_F(ScreenTest, DrawnFiguresShowWhatWasDrawnLast) {
  // A rubber band held still: its background is pasted back and the same figure drawn again each poll.
  screen.FillBox(10, 10, 20, 10, 15);
  screen.BeginFrame();
  const auto background = SolidBlock(11, 1, 0);
  screen.PasteBlock(10, 10, background, PutAction::Pset);
  // Figures follow another rule than pasted blocks: the last value drawn is shown even if it
  // equals the frame's start. Under the rule for blocks, the 0 just pasted would stay on view and
  // a band held still would vanish.
  screen.FillBox(10, 10, 20, 10, 15);
  EXPECT_EQ(screen.ShownPixels()[10 * kScreenWidth + 15], 15);
  screen.PlotPixel(30, 30, 8);
  // The same the other way round: 8 differs from the frame's start and 0 does not, yet 0 is shown
  // because it was drawn last.
  screen.PlotPixel(30, 30, 0);
  EXPECT_EQ(screen.ShownPixels()[30 * kScreenWidth + 30], 0);
}

// What each input call asks: was the program busy since the previous call? What is left changed counts,
// and work reported that draws nothing; the same pixels or colours written again, or drawn and put back,
// are no drawing.
TEST_F(ScreenTest, BusySinceInputCallCountsWhatIsLeftChangedAndWorkReported) {
  BlockBuffer canvas{};
  screen.CaptureBlock(51, 1, 318, 134, canvas);
  const std::vector<std::pair<const char*, std::function<void()>>> cases{
      {"nothing", [] {}},
      {"a pixel set to the colour it has", [&] { screen.PlotPixel(100, 50, 0); }},
      {"a rubber band wiped by its background",
       [&] {
         screen.DrawBox(60, 10, 80, 30, 12);
         screen.PasteBlock(51, 1, canvas, PutAction::Pset);
       }},
      {"a block XORed twice",
       [&] {
         const auto block = SolidBlock(3, 3, 0x0F);
         screen.PasteBlock(200, 100, block, PutAction::Xor);
         screen.PasteBlock(200, 100, block, PutAction::Xor);
       }},
      {"a palette entry set to its colour", [&] { screen.SetPaletteEntry(4, PackPalette(0, 0, 0)); }},
  };
  // The fixture's constructor entered graphics mode, which counts as work. Asking here uses that
  // answer up, so the cases below start from a screen that is not busy.
  EXPECT_TRUE(screen.BusySinceInputCall()) << "entering the graphics screen";
  for (const auto& [what, draw] : cases) {
    draw();
    EXPECT_FALSE(screen.BusySinceInputCall()) << what;
  }
  // These run one after another on the same screen. Leaving graphics mode comes after the cases
  // that draw, and the reported work is then counted outside graphics mode.
  const std::vector<std::pair<const char*, std::function<void()>>> drawing{
      {"one pixel of the bottom row", [&] { screen.PlotPixel(319, 199, 3); }},
      {"a block pasted", [&] { screen.PasteBlock(100, 100, SolidBlock(2, 2, 7), PutAction::Pset); }},
      {"a palette entry", [&] { screen.SetPaletteEntry(4, PackPalette(1, 0, 0)); }},
      {"leaving the graphics screen", [&] { screen.LeaveGraphicsScreen(); }},
      {"work that draws nothing", [&] { screen.ReportWork(); }},
  };
  for (const auto& [what, draw] : drawing) {
    draw();
    EXPECT_TRUE(screen.BusySinceInputCall()) << what;
    // The first question reset the answer, so the same work is not counted for two input calls.
    EXPECT_FALSE(screen.BusySinceInputCall()) << what << ", asked again";
  }
}

// ---- screen mode ----

TEST_F(ScreenTest, EnteringGraphicsAgainChangesNothing) {
  ClipToCanvas();
  screen.FillBox(60, 10, 70, 20, 5);
  // Already in graphics mode, so the call must touch neither the pixels nor the clip.
  screen.EnterGraphicsScreen();
  EXPECT_EQ(screen.Pixel(65, 15), 5);
  EXPECT_EQ(screen.Clip().x1, 51);

  screen.LeaveGraphicsScreen();
  EXPECT_FALSE(screen.InGraphicsMode());
  // After a real change of mode the screen starts afresh: pixels are 0 and the clip is the whole
  // screen again.
  screen.EnterGraphicsScreen();
  EXPECT_EQ(screen.Pixel(65, 15), 0);
  EXPECT_EQ(screen.Clip().x1, 0);
  EXPECT_EQ(screen.Clip().y2, 199);
}

TEST_F(ScreenTest, ClearScreenMakesEveryPixelZero) {
  FillAll(33);
  screen.ClearScreen();
  EXPECT_TRUE(
      std::all_of(screen.Pixels().begin(), screen.Pixels().end(), [](std::uint8_t p) { return p == 0; }));
}

}  // namespace
}  // namespace tintor
