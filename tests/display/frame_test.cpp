/*
 * Composes frames from a small display and looks at single pixels of the result. The fixture fills
 * the screen with one orange colour and begins a frame; a test then changes the palette, the
 * pointer, the text or the grid, composes, and compares colours at points worked out by hand.
 * Without a grid the result is read as three bytes a pixel, with one as packed words. Driver x
 * counts two to a picture pixel, so pointer positions and hot spots are halved across but not
 * down.
 */
#include "display/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "vga/screen.h"
#include "vga/text_area.h"

namespace tintor {
namespace {

using Colour = std::array<int, 3>;
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlack{0, 0, 0};

// Three bytes to a pixel, row by row: in a picture 320 wide, (5, 6) starts at (6 * 320 + 5) * 3 =
// 5775. Nothing checks the range, so x and y must lie inside the image.
Colour At(const RgbImage& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 3;
  return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

// The crosshair the editor uses: strokes in bit column 7 and row 7, its centre left open.
PointerShape Crosshair() {
  PointerShape shape{};
  // Bit 15 is a row's leftmost column, so column 7 is bit 8: 0xFEFF clears it in the screen mask
  // and 0x0100 sets it in the pointer mask, which together give white.
  shape.screen_mask.fill(0xFEFF);
  shape.pointer_mask.fill(0x0100);
  // Columns 0 to 6 and 8 to 14 become white. Columns 7 and 15 have screen bit 1 and pointer bit 0,
  // which leaves the picture.
  shape.screen_mask[7] = 0x0101;
  shape.pointer_mask[7] = 0xFEFE;
  shape.screen_mask[15] = 0xFFFF;
  shape.pointer_mask[15] = 0x0000;
  return shape;
}

class ComposedFrame : public ::testing::Test {
 protected:
  ComposedFrame() {
    screen_.EnterGraphicsScreen();
    screen_.SetPaletteEntry(3, PackPalette(63, 32, 0));  // orange: 255, 130, 0
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) screen_.WritePixel(x, y, 3);
    }
    screen_.BeginFrame();
  }
  // The display points at the fixture's own members, so a test can change pointer_ or screen_ and
  // simply compose again.
  RgbImage Compose() { return ComposeFrame(Display{&screen_, &text_, &pointer_}); }

  Screen screen_;
  TextArea text_{screen_};
  PointerView pointer_{};
};

constexpr Colour kOrange{255, 130, 0};

TEST_F(ComposedFrame, ShowsTheFrameThroughThePalette) {
  screen_.SetPaletteEntry(1, PackPalette(0, 0, 42));
  screen_.BeginFrame();
  // A flash: drawn, then wiped by pasting the background back within the frame; still shown.
  screen_.PlotPixel(5, 6, 1);
  const std::array<std::uint8_t, 5> background{8, 0, 1, 0, 3};  // a 1x1 block of colour 3
  // The screen itself now holds colour 3 at (5, 6) again, yet the frame must show colour 1, whose
  // blue level 42 becomes 42 * 255 / 63 = 170.
  screen_.PasteBlock(5, 6, background, PutAction::Pset);
  const RgbImage image = Compose();
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(At(image, 0, 0), kOrange);
  EXPECT_EQ(At(image, 5, 6), (Colour{0, 0, 170})) << "colour 1";
  EXPECT_EQ(At(image, 319, 199), kOrange);
}

TEST_F(ComposedFrame, ScalesSixBitComponentsToEightBits) {
  // The expected values are v * 255 / 63 rounded to nearest: 32 gives 129.5 and so 130, 62 gives
  // 250.95 and so 251. Multiplying by 4 would leave 63 at 252, short of full white.
  const std::vector<std::pair<int, int>> cases{{0, 0}, {1, 4}, {21, 85}, {32, 130}, {62, 251}, {63, 255}};
  for (const auto& [six, eight] : cases) EXPECT_EQ(Scale6To8(static_cast<std::uint8_t>(six)), eight) << six;
}

TEST_F(ComposedFrame, DrawsTheCrosshairAroundItsHotSpotOutlinedInBlack) {
  // Driver x 200 (odd 201 is the same pixel) is pixel column 100; the hot spot (14, 7) is cell (7, 7).
  for (const int driver_x : {200, 201}) {
    // The cell's top left lands at (100 - 7, 100 - 7) = (93, 93), so both strokes run from 93 to
    // 107.
    pointer_ = PointerView{true, driver_x, 100, 14, 7, Crosshair()};
    const RgbImage image = Compose();
    // The open centre has white on four sides and still gets no outline. (92, 101) touches the
    // stroke's end at (93, 100) only by a corner, so the outline takes in diagonal neighbours too.
    const std::vector<std::pair<std::array<int, 2>, Colour>> cases{
        {{100, 100}, kOrange},  // the centre stays transparent: the pixel under the hot spot shows
        {{100, 93}, kWhite},
        {{100, 99}, kWhite},
        {{100, 107}, kWhite},  // the vertical stroke
        {{93, 100}, kWhite},
        {{107, 100}, kWhite},  // the horizontal stroke
        // The outline: beside the strokes, past their ends (in row and column 15, and outside the cell),
        // and in the corners around the open centre.
        {{99, 95}, kBlack},
        {{101, 95}, kBlack},
        {{95, 99}, kBlack},
        {{95, 101}, kBlack},
        {{100, 92}, kBlack},
        {{92, 100}, kBlack},
        {{100, 108}, kBlack},
        {{108, 100}, kBlack},
        {{99, 99}, kBlack},
        {{101, 101}, kBlack},
        {{92, 101}, kBlack},
        // Two pixels from the strokes, the picture.
        {{98, 95}, kOrange},
        {{102, 104}, kOrange},
        {{100, 91}, kOrange},
        {{109, 100}, kOrange},
    };
    for (const auto& [point, colour] : cases) {
      EXPECT_EQ(At(image, point[0], point[1]), colour) << point[0] << "," << point[1] << " x " << driver_x;
    }
  }
}

TEST_F(ComposedFrame, CombinesTheMasksOnThePicture) {
  PointerShape shape{};
  shape.screen_mask.fill(0xFFFF);
  shape.screen_mask[0] = 0xCFFF;   // columns 0, 1: screen bit 1; columns 2, 3: 0
  shape.pointer_mask[0] = 0xA000;  // columns 0 and 2: pointer bit 1
  // Driver x 20 with a hot spot of 0 puts mask column 0 at pixel column 10, so column n is looked
  // up at 10 + n.
  pointer_ = PointerView{true, 20, 30, 0, 0, shape};
  const RgbImage image = Compose();
  // Inverting takes each component from 255: 255, 130, 0 becomes 0, 125, 255.
  EXPECT_EQ(At(image, 10, 30), (Colour{0, 125, 255})) << "screen 1, pointer 1: inverted";
  EXPECT_EQ(At(image, 11, 30), kBlack) << "screen 1, pointer 0 beside the pointer's pixel: its outline";
  EXPECT_EQ(At(image, 15, 30), kOrange) << "screen 1, pointer 0: the picture";
  EXPECT_EQ(At(image, 12, 30), kWhite) << "screen 0, pointer 1: the pointer";
  EXPECT_EQ(At(image, 13, 30), kBlack) << "screen 0, pointer 0: black";
  // The pixel below an inverted one keeps the picture, while the one below a white pixel is
  // outlined.
  EXPECT_EQ(At(image, 10, 31), kOrange);
  EXPECT_EQ(At(image, 12, 31), kBlack) << "below the pointer's pixel";
}

TEST_F(ComposedFrame, CutsThePointerAtTheScreenEdges) {
  // The hot spot is on the corner pixel, so the cell starts at (-7, -7) and only its lower right
  // part is on the screen; (0, 5) is cell row 12 of the upright stroke.
  pointer_ = PointerView{true, 0, 0, 14, 7, Crosshair()};
  RgbImage image = Compose();
  EXPECT_EQ(At(image, 0, 0), kOrange);
  EXPECT_EQ(At(image, 0, 5), kWhite);
  EXPECT_EQ(At(image, 5, 0), kWhite);
  pointer_ = PointerView{true, 639, 199, 14, 7, Crosshair()};
  image = Compose();
  EXPECT_EQ(At(image, 319, 199), kOrange);
  EXPECT_EQ(At(image, 319, 194), kWhite);
  EXPECT_EQ(At(image, 314, 199), kWhite);
}

TEST_F(ComposedFrame, LeavesAHiddenPointerOut) {
  pointer_ = PointerView{false, 200, 100, 14, 7, Crosshair()};
  EXPECT_EQ(At(Compose(), 100, 93), kOrange);
}

TEST_F(ComposedFrame, ShowsTheTextScreenInGrey) {
  screen_.LeaveGraphicsScreen();
  text_.LeaveGraphicsScreen();
  text_.PrintItem(std::string_view("Hi"), LineEnd::End);
  const RgbImage image = Compose();
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 200);
  const auto glyph = Glyph('H');
  int lit = 0;
  for (int line = 0; line < 8; ++line) {
    for (int dot = 0; dot < 8; ++dot) {
      const bool on = ((glyph[static_cast<std::size_t>(line)] >> (7 - dot)) & 1) != 0;
      lit += on ? 1 : 0;
      EXPECT_EQ(At(image, dot, line), on ? (Colour{170, 170, 170}) : kBlack) << dot << "," << line;
    }
  }
  // Guards the loop above: with an empty glyph it would expect black everywhere and prove nothing
  // about the text.
  EXPECT_GT(lit, 8) << "H has a glyph";
  EXPECT_EQ(At(image, 639, 199), kBlack);
}

// The grid: lines on the first frame pixel of every 8th (16th, 32nd) column and row of the picture, the
// picture's pixels enlarged around them, never on them.
Colour Shown(const FrameImage& frame, int x, int y) {
  // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top eight bits are not
  // compared.
  const std::uint32_t word =
      frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                   static_cast<std::size_t>(x)];
  return {static_cast<int>(word >> 16 & 0xFF), static_cast<int>(word >> 8 & 0xFF),
          static_cast<int>(word & 0xFF)};
}

TEST_F(ComposedFrame, LaysTheGridOnTheDisplaysPixelsBetweenThePictures) {
  for (const Grid grid : {Grid{8, 3}, Grid{16, 3}, Grid{32, 4}, Grid{8, 1}}) {
    FrameImage frame;
    ComposeFrame(Display{&screen_, &text_, &pointer_}, frame, grid);
    ASSERT_EQ(frame.width, 320 * grid.scale);
    ASSERT_EQ(frame.height, 200 * grid.scale);
    const int spacing = grid.step * grid.scale;
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const Colour colour = Shown(frame, x, y);
        const bool on_a_line = x % spacing == 0 || y % spacing == 0;
        wrong += on_a_line ? colour != kWhite && colour != kBlack : colour != kOrange;
      }
    }
    EXPECT_EQ(wrong, 0) << "every " << grid.step << " pixels, " << grid.scale << " times larger";
  }
  FrameImage frame;
  // A step of 0 turns off the enlargement along with the lines: the width is 320, not 960.
  ComposeFrame(Display{&screen_, &text_, &pointer_}, frame, Grid{0, 3});
  EXPECT_EQ(frame.width, 320) << "no grid: the picture as it is";
}

TEST_F(ComposedFrame, TheGridShowsOnBlackWhiteAndGrey) {
  // A line of one colour would vanish on one of these: black on level 0, white on level 63. Level
  // 32 becomes 130, which is 130 from black and 125 from white, so either one passes the limit of
  // 100.
  for (const std::uint8_t level : {0, 63, 32}) {
    screen_.SetPaletteEntry(3, PackPalette(level, level, level));
    FrameImage frame;
    ComposeFrame(Display{&screen_, &text_, &pointer_}, frame, Grid{16, 3});
    const Colour background = Shown(frame, 1, 1);
    const auto stands_out = [&](int x, int y) {
      const Colour colour = Shown(frame, x, y);
      int most = 0;
      for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(colour[c] - background[c]));
      return most >= 100;
    };
    // Along every line, each two of the picture's pixels hold a frame pixel that stands out.
    int hidden = 0;
    for (int line = 0; line < 320; line += 16) {
      for (int y = 0; y + 6 <= frame.height; y += 6) {
        bool seen = false;
        for (int down = 0; down < 6; ++down) seen = seen || stands_out(line * 3, y + down);
        hidden += !seen;
      }
    }
    for (int line = 0; line < 200; line += 16) {
      for (int x = 0; x + 6 <= frame.width; x += 6) {
        bool seen = false;
        for (int across = 0; across < 6; ++across) seen = seen || stands_out(x + across, line * 3);
        hidden += !seen;
      }
    }
    EXPECT_EQ(hidden, 0) << "on level " << int{level};
  }
}

TEST_F(ComposedFrame, DrawsThePointerOverTheGridAtItsScale) {
  // The crosshair's hot spot at pixel (16, 40): its upright stroke runs down column 16, one of the grid's.
  pointer_ = PointerView{true, 32, 40, 14, 7, Crosshair()};
  FrameImage frame;
  ComposeFrame(Display{&screen_, &text_, &pointer_}, frame, Grid{8, 3});
  const auto square = [&](int x, int y) {
    std::vector<Colour> colours;
    for (int down = 0; down < 3; ++down) {
      for (int across = 0; across < 3; ++across)
        colours.push_back(Shown(frame, x * 3 + across, y * 3 + down));
    }
    return colours;
  };
  // Row 40 is left out because it holds the open centre. All nine frame pixels must agree, so no
  // grid pixel shows through the stroke or its outline.
  for (const int y : {33, 34, 39, 41, 47}) {
    EXPECT_EQ(square(16, y), std::vector<Colour>(9, kWhite)) << "the stroke, row " << y;
    EXPECT_EQ(square(15, y), std::vector<Colour>(9, kBlack)) << "its outline, row " << y;
  }
  // Grid lines cross this square at frame column 48 and row 120, so its middle pixel, (49, 121),
  // is the one looked at.
  EXPECT_EQ(Shown(frame, 16 * 3 + 1, 40 * 3 + 1), kOrange) << "the open centre shows the picture";
}

}  // namespace
}  // namespace tintor
