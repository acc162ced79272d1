#include "data/default_palette.h"

#include <array>

#include "vga/screen.h"

namespace tintor {
namespace {

constexpr std::array<Rgb6, 16> kEgaColours{{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},  // black, blue, green, cyan
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},  // red, magenta, brown, light grey
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},  // dark grey, light blue, light green, light cyan
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},  // light red, light magenta, yellow, white
}};

constexpr std::array<std::uint8_t, 16> kGreyLevels{0,  5,  8,  11, 14, 17, 20, 24,
                                                   28, 32, 36, 40, 45, 50, 56, 63};

// The colour wheel comes in nine groups of 24 hues: brightness 63, 28 and 16, each at high, medium and low
// saturation. A group uses five component levels, from its lowest (the component a hue lacks) to its
// highest (the brightness); the in-between steps are the values the BIOS table holds, which no single
// rounding rule reproduces, so they are listed.
using WheelLevels = std::array<std::uint8_t, 5>;
constexpr std::array<WheelLevels, 9> kWheelGroups{{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};
constexpr int kHuesPerGroup = 24;
constexpr int kFirstWheelEntry = 32;

struct LevelIndices {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// The wheel starts at blue and turns through magenta, red, yellow, green and cyan back towards blue. In each
// of its six sixths one component moves, in four steps, between the lowest and the highest level.
LevelIndices HueLevels(int hue) {
  const int step = hue % 4;
  switch (hue / 4) {
    case 0:
      return {step, 0, 4};  // blue -> magenta: red rises
    case 1:
      return {4, 0, 4 - step};  // magenta -> red: blue falls
    case 2:
      return {4, step, 0};  // red -> yellow: green rises
    case 3:
      return {4 - step, 4, 0};  // yellow -> green: red falls
    case 4:
      return {0, 4, step};  // green -> cyan: blue rises
    default:
      return {0, 4 - step, 4};  // cyan -> blue: green falls
  }
}

std::int32_t Pack(Rgb6 colour) {
  return PackPalette(colour.red, colour.green, colour.blue);
}

}  // namespace

PaletteTable DefaultPalette() {
  PaletteTable table{};  // entries 248-255 stay black
  for (std::size_t i = 0; i < kEgaColours.size(); ++i) table[i] = Pack(kEgaColours[i]);
  for (std::size_t i = 0; i < kGreyLevels.size(); ++i) {
    table[16 + i] = PackPalette(kGreyLevels[i], kGreyLevels[i], kGreyLevels[i]);
  }
  for (std::size_t group = 0; group < kWheelGroups.size(); ++group) {
    const WheelLevels& levels = kWheelGroups[group];
    for (int hue = 0; hue < kHuesPerGroup; ++hue) {
      const LevelIndices at = HueLevels(hue);
      const std::size_t entry = kFirstWheelEntry + group * kHuesPerGroup + static_cast<std::size_t>(hue);
      table[entry] =
          PackPalette(levels[static_cast<std::size_t>(at.red)], levels[static_cast<std::size_t>(at.green)],
                      levels[static_cast<std::size_t>(at.blue)]);
    }
  }
  return table;
}

}  // namespace tintor
