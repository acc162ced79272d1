#include "display/frame.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "vga/screen.h"
#include "vga/text_area.h"

namespace tintor {

namespace {

constexpr int kPointerCells = 16;
constexpr int kTextWidth = 640;
constexpr int kGlyphSize = 8;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kTextGrey = 0xAAAAAA;  // light grey, colour 7 of the text screen

void Blank(FrameImage& frame, int width, int height) {
  frame.width = width;
  frame.height = height;
  frame.scale = 1;
  frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBlack);
}

std::uint32_t& At(FrameImage& frame, int x, int y) {
  return frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                      static_cast<std::size_t>(x)];
}

// The frame pixels of screen pixel (x, y), a square of the frame's scale across and down, each changed.
template <typename Change>
void EachFramePixel(FrameImage& frame, int x, int y, Change change) {
  for (int down = 0; down < frame.scale; ++down) {
    for (int across = 0; across < frame.scale; ++across) {
      change(At(frame, x * frame.scale + across, y * frame.scale + down));
    }
  }
}

// Floor division, so a hot spot to the right of the cell (or a negative one) places the cell correctly.
int FloorHalf(int value) {
  return value >= 0 ? value / 2 : -((1 - value) / 2);
}

// The four combinations of the masks: screen 0 / pointer 1 is the pointer's own (white) pixel, 0 / 0 is
// black, 1 / 0 lets the picture show and 1 / 1 inverts it.
std::uint32_t PointerPixel(bool screen_bit, bool pointer_bit, std::uint32_t picture) {
  if (!screen_bit) return pointer_bit ? kWhite : kBlack;
  return pointer_bit ? picture ^ kWhite : picture;
}

// The pointer's rows with a column of room on each side, for its outline: column c of the cell (-1 to 16)
// in bit 16 - c.
constexpr int kOutlineRows = kPointerCells + 2;
using OutlineRows = std::array<std::uint32_t, kOutlineRows>;  // row r of the cell (-1 to 16) at r + 1

std::uint32_t Widened(std::uint16_t cell_row) {
  return std::uint32_t{cell_row} << 1;
}

// A white pointer is lost on a light picture, so the pixels around its white ones are drawn black: those
// that would show the picture, in the cell or just outside it, touching a white pixel on a side or a
// corner. The pixel under the hot spot stays as the shape has it: the crosshair leaves it open so that
// the pixel pointed at can be seen.
OutlineRows Outline(const PointerView& pointer) {
  constexpr std::uint32_t kWholeRow = (1U << kOutlineRows) - 1;
  OutlineRows white{};
  OutlineRows open{};
  open.front() = open.back() = kWholeRow;
  for (int row = 0; row < kPointerCells; ++row) {
    const auto screen_row = pointer.shape.screen_mask[static_cast<std::size_t>(row)];
    const auto pointer_row = pointer.shape.pointer_mask[static_cast<std::size_t>(row)];
    white[static_cast<std::size_t>(row + 1)] = Widened(static_cast<std::uint16_t>(~screen_row & pointer_row));
    open[static_cast<std::size_t>(row + 1)] =
        Widened(static_cast<std::uint16_t>(screen_row & ~pointer_row)) | 1U << (kOutlineRows - 1) | 1U;
  }
  OutlineRows outline{};
  for (std::size_t r = 0; r < outline.size(); ++r) {
    std::uint32_t near = white[r];
    if (r > 0) near |= white[r - 1];
    if (r + 1 < outline.size()) near |= white[r + 1];
    outline[r] = (near | near << 1 | near >> 1) & open[r] & kWholeRow;
  }
  const int hot_column = FloorHalf(pointer.hot_x_driver);
  const int hot_row = pointer.hot_y;
  if (hot_column >= -1 && hot_column <= kPointerCells && hot_row >= -1 && hot_row <= kPointerCells) {
    outline[static_cast<std::size_t>(hot_row + 1)] &= ~(1U << (kPointerCells - hot_column));
  }
  return outline;
}

void DrawPointer(FrameImage& frame, const PointerView& pointer) {
  const int width = frame.width / frame.scale;
  const int height = frame.height / frame.scale;
  const int left = FloorHalf(pointer.driver_x) - FloorHalf(pointer.hot_x_driver);
  const int top = pointer.y - pointer.hot_y;
  for (int row = 0; row < kPointerCells; ++row) {
    const int y = top + row;
    if (y < 0 || y >= height) continue;
    const auto screen_row = pointer.shape.screen_mask[static_cast<std::size_t>(row)];
    const auto pointer_row = pointer.shape.pointer_mask[static_cast<std::size_t>(row)];
    for (int column = 0; column < kPointerCells; ++column) {
      const int x = left + column;
      if (x < 0 || x >= width) continue;
      const int bit = 15 - column;
      const bool screen_bit = ((screen_row >> bit) & 1) != 0;
      const bool pointer_bit = ((pointer_row >> bit) & 1) != 0;
      EachFramePixel(frame, x, y,
                     [&](std::uint32_t& pixel) { pixel = PointerPixel(screen_bit, pointer_bit, pixel); });
    }
  }
  const OutlineRows outline = Outline(pointer);
  for (int row = -1; row <= kPointerCells; ++row) {
    const int y = top + row;
    if (y < 0 || y >= height) continue;
    for (int column = -1; column <= kPointerCells; ++column) {
      const int x = left + column;
      if (x < 0 || x >= width) continue;
      if (((outline[static_cast<std::size_t>(row + 1)] >> (kPointerCells - column)) & 1) != 0) {
        EachFramePixel(frame, x, y, [](std::uint32_t& pixel) { pixel = kBlack; });
      }
    }
  }
}

// Lines on the first frame pixel of every `step`th column and row of the screen, white and black by turns a
// screen pixel at a time: on any colour one of the two shows, as the pointer's outline shows its white.
void DrawGrid(FrameImage& frame, int step) {
  const int spacing = step * frame.scale;
  for (int y = 0; y < frame.height; ++y) {
    const int stride = y % spacing == 0 ? 1 : spacing;
    for (int x = 0; x < frame.width; x += stride) {
      At(frame, x, y) = (x / frame.scale + y / frame.scale) % 2 == 0 ? kWhite : kBlack;
    }
  }
}

// The 64 six-bit levels in eight bits, looked up rather than scaled 768 times a frame.
constexpr std::array<std::uint8_t, 64> kLevels = [] {
  std::array<std::uint8_t, 64> levels{};
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = Scale6To8(static_cast<std::uint8_t>(i));
  return levels;
}();

std::array<std::uint32_t, 256> PaletteWords(const Screen& screen) {
  std::array<std::uint32_t, 256> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Rgb6 entry = screen.Palette()[i];
    words[i] = std::uint32_t{kLevels[entry.red & 63U]} << 16 |
               std::uint32_t{kLevels[entry.green & 63U]} << 8 | std::uint32_t{kLevels[entry.blue & 63U]};
  }
  return words;
}

// The whole screen through the palette. The image and the indices never overlap; saying so lets the
// compiler store several pixels at once, since this runs for every frame.
void LookUp(const std::uint32_t* __restrict words, const std::uint8_t* __restrict indices,
            std::uint32_t* __restrict out) {
  for (std::size_t i = 0; i < kScreenPixels; ++i) out[i] = words[indices[i]];
}

// Each pixel as a square of the frame's scale: a row looked up across, then copied down.
void LookUpEnlarged(const std::uint32_t* words, const std::uint8_t* indices, FrameImage& frame) {
  const auto width = static_cast<std::size_t>(frame.width);
  const auto scale = static_cast<std::size_t>(frame.scale);
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    std::uint32_t* row = &frame.pixels[y * scale * width];
    for (std::size_t x = 0; x < kScreenWidth; ++x) {
      std::fill_n(row + x * scale, scale, words[indices[y * kScreenWidth + x]]);
    }
    for (std::size_t copy = 1; copy < scale; ++copy) std::copy_n(row, width, row + copy * width);
  }
}

void GraphicsFrame(const Display& display, const Grid& grid, FrameImage& frame) {
  frame.scale = grid.step > 0 ? std::max(grid.scale, 1) : 1;
  frame.width = kScreenWidth * frame.scale;
  frame.height = kScreenHeight * frame.scale;
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
  const std::array<std::uint32_t, 256> words = PaletteWords(*display.screen);
  if (frame.scale == 1) {
    LookUp(words.data(), display.screen->ShownPixels().data(), frame.pixels.data());
  } else {
    LookUpEnlarged(words.data(), display.screen->ShownPixels().data(), frame);
  }
  if (grid.step > 0) DrawGrid(frame, grid.step);
  if (display.pointer != nullptr && display.pointer->visible) DrawPointer(frame, *display.pointer);
}

void TextFrame(const Display& display, FrameImage& frame) {
  Blank(frame, kTextWidth, kScreenHeight);
  if (display.text == nullptr) return;
  for (int row = 0; row < TextArea::kRows; ++row) {
    const std::string text = display.text->RowText(row + 1);
    for (int column = 0; column < TextArea::kTextColumns && column < static_cast<int>(text.size());
         ++column) {
      const auto glyph = Glyph(static_cast<unsigned char>(text[static_cast<std::size_t>(column)]));
      for (int line = 0; line < kGlyphSize; ++line) {
        for (int dot = 0; dot < kGlyphSize; ++dot) {
          if (((glyph[static_cast<std::size_t>(line)] >> (7 - dot)) & 1) == 0) continue;
          At(frame, column * kGlyphSize + dot, row * kGlyphSize + line) = kTextGrey;
        }
      }
    }
  }
}

}  // namespace

void ComposeFrame(const Display& display, FrameImage& frame, const Grid& grid) {
  if (display.screen == nullptr) {
    Blank(frame, kScreenWidth, kScreenHeight);
  } else if (display.screen->InGraphicsMode()) {
    GraphicsFrame(display, grid, frame);
  } else {
    TextFrame(display, frame);
  }
}

RgbImage ToRgbImage(const FrameImage& frame) {
  RgbImage image{frame.width, frame.height, {}};
  image.rgb.reserve(frame.pixels.size() * 3);
  for (const std::uint32_t word : frame.pixels) {
    image.rgb.push_back(static_cast<std::uint8_t>(word >> 16));
    image.rgb.push_back(static_cast<std::uint8_t>(word >> 8));
    image.rgb.push_back(static_cast<std::uint8_t>(word));
  }
  return image;
}

RgbImage ComposeFrame(const Display& display) {
  FrameImage frame;
  ComposeFrame(display, frame);
  return ToRgbImage(frame);
}

}  // namespace tintor
