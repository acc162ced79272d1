#pragma once

#include <cstdint>
#include <vector>

#include "display/backend.h"
#include "format/palette_levels.h"

namespace tintor {

// An image ready for presentation, one 0x00RRGGBB word a pixel (a 32-bit XRGB texture's layout), row by
// row.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height

  bool operator==(const FrameImage&) const = default;
};

// What the display shows: in graphics mode the frame's shown pixels through the palette (6-bit components
// scaled to 8 bits) with the pointer drawn on top (320x200); in text mode the 80x25 character screen
// (640x200). Composed into `frame`, whose memory is kept from one frame to the next.
void ComposeFrame(const Display& display, FrameImage& frame);

// The same image as 8-bit RGB bytes, row by row (for PNG shots).
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3
};
RgbImage ToRgbImage(const FrameImage& frame);
RgbImage ComposeFrame(const Display& display);

}  // namespace tintor
