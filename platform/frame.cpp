/*
 * Builds a new RGB image from the display at each call and keeps no state between calls. The
 * screen's mode chooses the path: graphics pixels are translated through the palette and the
 * pointer is laid over the finished picture, whose colours it has to read; text is drawn glyph by
 * glyph on black. Without a screen the result is a black picture of the graphics size.
 */
#include "platform/frame.h"

#include <string>

#include "platform/screen.h"
#include "platform/text_area.h"

namespace tintor {

namespace {

constexpr int kPointerCells = 16;
// 80 columns of 8 dots; 25 rows of 8 dots likewise fill the 200 lines.
constexpr int kTextWidth = 640;
constexpr int kGlyphSize = 8;
constexpr std::uint8_t kTextGrey = 170;  // light grey, colour 7 of the text screen

struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// Three bytes a pixel, row by row: in an image 320 wide, x 2 and y 1 give (320 + 2) * 3 = 966.
std::size_t Offset(const RgbImage& image, int x, int y) {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
         3;
}

// The position is not checked, so callers must clip to the image first, as DrawPointer does.
void Put(RgbImage& image, int x, int y, Rgb8 colour) {
  const std::size_t at = Offset(image, x, y);
  image.rgb[at] = colour.red;
  image.rgb[at + 1] = colour.green;
  image.rgb[at + 2] = colour.blue;
}

Rgb8 Get(const RgbImage& image, int x, int y) {
  const std::size_t at = Offset(image, x, y);
  return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

RgbImage BlankImage(int width, int height) {
  RgbImage image{width, height, {}};
  image.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
  return image;
}

// Floor division, so a hot spot to the right of the cell (or a negative one) places the cell correctly.
int FloorHalf(int value) {
  // -3 gives -2, where plain division would give -1.
  return value >= 0 ? value / 2 : -((1 - value) / 2);
}

// The four combinations of the masks: screen 0 / pointer 1 is the pointer's own (white) pixel, 0 / 0 is
// black, 1 / 0 lets the picture show and 1 / 1 inverts it.
Rgb8 PointerPixel(bool screen_bit, bool pointer_bit, Rgb8 picture) {
  if (!screen_bit) return pointer_bit ? Rgb8{255, 255, 255} : Rgb8{};
  if (!pointer_bit) return picture;
  return {static_cast<std::uint8_t>(255 - picture.red), static_cast<std::uint8_t>(255 - picture.green),
          static_cast<std::uint8_t>(255 - picture.blue)};
}

// The driver's x counts two units to a pixel, its y one. Position and hot spot are halved
// separately: 100 and 5 give 50 - 2 = 48, while halving their difference would give 47.
void DrawPointer(RgbImage& image, const PointerView& pointer) {
  const int left = FloorHalf(pointer.driver_x) - FloorHalf(pointer.hot_x_driver);
  const int top = pointer.y - pointer.hot_y;
  for (int row = 0; row < kPointerCells; ++row) {
    const int y = top + row;
    if (y < 0 || y >= image.height) continue;
    const auto screen_row = pointer.shape.screen_mask[static_cast<std::size_t>(row)];
    const auto pointer_row = pointer.shape.pointer_mask[static_cast<std::size_t>(row)];
    for (int column = 0; column < kPointerCells; ++column) {
      const int x = left + column;
      if (x < 0 || x >= image.width) continue;
      // The highest bit of a mask row is its leftmost pixel.
      const int bit = 15 - column;
      Put(image, x, y,
          PointerPixel(((screen_row >> bit) & 1) != 0, ((pointer_row >> bit) & 1) != 0, Get(image, x, y)));
    }
  }
}

RgbImage GraphicsFrame(const Display& display) {
  RgbImage image = BlankImage(kScreenWidth, kScreenHeight);
  // The palette is scaled once for its 256 entries rather than for each pixel.
  std::array<Rgb8, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb6 entry = display.screen->Palette()[i];
    colours[i] = {Scale6To8(entry.red), Scale6To8(entry.green), Scale6To8(entry.blue)};
  }
  const auto shown = display.screen->ShownPixels();
  std::uint8_t* out = image.rgb.data();
  // The output pointer is not checked: the shown pixels must not outnumber those of the image. An
  // 8-bit index cannot leave the table.
  for (const std::uint8_t index : shown) {
    const Rgb8 colour = colours[index];
    *out++ = colour.red;
    *out++ = colour.green;
    *out++ = colour.blue;
  }
  if (display.pointer != nullptr && display.pointer->visible) DrawPointer(image, *display.pointer);
  return image;
}

RgbImage TextFrame(const Display& display) {
  RgbImage image = BlankImage(kTextWidth, kScreenHeight);
  if (display.text == nullptr) return image;
  for (int row = 0; row < TextArea::kRows; ++row) {
    // RowText counts rows from 1, the image from 0.
    const std::string text = display.text->RowText(row + 1);
    // A row shorter than the screen leaves its remaining cells black.
    for (int column = 0; column < TextArea::kTextColumns && column < static_cast<int>(text.size());
         ++column) {
      // Without the unsigned cast, codes from 128 up could become negative where char is signed.
      const auto glyph = Glyph(static_cast<unsigned char>(text[static_cast<std::size_t>(column)]));
      for (int line = 0; line < kGlyphSize; ++line) {
        for (int dot = 0; dot < kGlyphSize; ++dot) {
          // The highest bit is the left dot, so a glyph line of 0x80 lights only dot 0; clear bits
          // keep the black background.
          if (((glyph[static_cast<std::size_t>(line)] >> (7 - dot)) & 1) == 0) continue;
          Put(image, column * kGlyphSize + dot, row * kGlyphSize + line, {kTextGrey, kTextGrey, kTextGrey});
        }
      }
    }
  }
  return image;
}

}  // namespace

RgbImage ComposeFrame(const Display& display) {
  if (display.screen == nullptr) return BlankImage(kScreenWidth, kScreenHeight);
  return display.screen->InGraphicsMode() ? GraphicsFrame(display) : TextFrame(display);
}

}  // namespace tintor
