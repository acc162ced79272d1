#include "data/app_icon.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "format/png_format.h"

namespace tintor {

namespace {

constexpr int kPictureSize = 16;
constexpr int kScale = kAppIconSize / kPictureSize;

// Each letter one colour of the icon's palette, in its order.
constexpr std::string_view kCodes = "kgBwyrGbcmo";
const ColourList kColours = {
    {0, 0, 0},        // k black
    {170, 170, 170},  // g grey frame
    {0, 0, 170},      // B blue screen
    {255, 255, 255},  // w white bristles
    {255, 255, 85},   // y yellow handle
    {255, 85, 85},    // r light red
    {85, 255, 85},    // G light green
    {85, 85, 255},    // b light blue
    {85, 255, 255},   // c light cyan
    {255, 85, 255},   // m light magenta
    {170, 85, 0},     // o brown
};

constexpr std::array<std::string_view, kPictureSize> kPicture{
    "kkkkkkkkkkkkkkkk",  //
    "kggggggggggggggk",  //
    "kgBBBBBBBBBBooBk",  //
    "kgBBBBBBBBBooBBk",  //
    "kgBBBBBBBBooBBgk",  //
    "kgBBBBBBBooBBBgk",  //
    "kgBBBBBBooBBBBgk",  //
    "kgBBBBByyBBBBBgk",  //
    "kgBBBBwyBBBBBBgk",  //
    "kgBBBwwBBBBBBBgk",  //
    "kgBBwwBBBBBBBBgk",  //
    "kgBBwBBBBBBBBBgk",  //
    "kgBBBBBBBBBBBBgk",  //
    "kgrrGGbbccmmyygk",  //
    "kggggggggggggggk",  //
    "kkkkkkkkkkkkkkkk",  //
};

std::uint8_t IndexOf(char code) {
  const std::size_t index = kCodes.find(code);
  if (index == std::string_view::npos) throw std::invalid_argument("unknown colour code in the icon");
  return static_cast<std::uint8_t>(index);
}

}  // namespace

std::vector<std::uint8_t> AppIconPng() {
  std::vector<std::uint8_t> indices;
  for (int y = 0; y < kAppIconSize; ++y) {
    for (int x = 0; x < kAppIconSize; ++x) {
      indices.push_back(
          IndexOf(kPicture[static_cast<std::size_t>(y / kScale)][static_cast<std::size_t>(x / kScale)]));
    }
  }
  return EncodeIndexedPng(kAppIconSize, kAppIconSize, indices, kColours);
}

}  // namespace tintor
