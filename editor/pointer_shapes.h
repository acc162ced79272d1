#pragma once

#include "display/backend.h"

namespace tintor {

// The three pointers the editor gives the driver, with their hot spots (horizontal in driver units).
struct PointerWithHotSpot {
  PointerShape shape;
  int hot_x_driver = 0;
  int hot_y = 0;
};

const PointerWithHotSpot& CrosshairPointer();  // hot spot 14, 7
const PointerWithHotSpot& SquarePointer();     // hot spot 0, 0 (the eraser)
const PointerWithHotSpot& SprayPointer();      // hot spot 14, 8 (the airbrush)

}  // namespace tintor
