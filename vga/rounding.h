#pragma once

#include <cmath>

namespace tintor {

// Nearest integer, halves to the even neighbour (50.5 -> 50, 51.5 -> 52, -0.5 -> 0).
inline int RoundHalfEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace tintor
