#pragma once

#include <cstdint>
#include <vector>

namespace tintor {

// The program's icon for desktops: a small VGA screen with a brush stroke over the colour strip, drawn as a
// 16 x 16 text picture and enlarged four times into a 64 x 64 indexed PNG.
inline constexpr int kAppIconSize = 64;
std::vector<std::uint8_t> AppIconPng();

}  // namespace tintor
