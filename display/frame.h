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
  int scale = 1;                      // frame pixels across and down to a pixel of the screen
  std::vector<std::uint32_t> pixels;  // width * height

  bool operator==(const FrameImage&) const = default;
};

// A grid laid over the picture on the display, never into it: a line every `step` pixels from (0, 0) (none
// when 0), on the display's own pixels between the picture's, so that the frame is composed `scale` times
// larger across and down.
struct Grid {
  int step = 0;
  int scale = 1;
};

// What the display shows: in graphics mode the frame's shown pixels through the palette (6-bit components
// scaled to 8 bits) with the grid, if any, and the pointer drawn on top (320x200, or that times the grid's
// scale); in text mode the 80x25 character screen (640x200). Composed into `frame`, whose memory is kept
// from one frame to the next.
void ComposeFrame(const Display& display, FrameImage& frame, const Grid& grid = {});

// The same image as 8-bit RGB bytes, row by row (for PNG shots).
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3
};
RgbImage ToRgbImage(const FrameImage& frame);
RgbImage ComposeFrame(const Display& display);

}  // namespace tintor
