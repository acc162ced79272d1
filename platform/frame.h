#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/palette_levels.h"
#include "platform/backend.h"

namespace tintor {

// An image ready for presentation, 8-bit RGB, row by row.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3
};

// What the display shows: in graphics mode the frame's shown pixels through the palette (6-bit components
// scaled to 8 bits) with the pointer drawn on top (320x200); in text mode the 80x25 character screen
// (640x200).
RgbImage ComposeFrame(const Display& display);

}  // namespace tintor
