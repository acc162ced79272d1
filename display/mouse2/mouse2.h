#pragma once

#include "display/backend.h"

namespace tintor {

// The last reading of the mouse driver, shared by the whole program.
struct MouseState {
  int x = 0;        // 0..639, twice the pixel column
  int y = 0;        // 0..199
  int buttons = 0;  // 1 left, 2 right, 4 middle, added up
};

// The mouse driver as the program sees it: reset, counted show/hide, read, pointer shape.
// Hides lower a counter, shows raise it but never above 0, and the pointer is visible only at 0.
class MouseDriver {
 public:
  explicit MouseDriver(Backend& backend) : backend_(backend) {}

  struct ResetResult {
    int status = 0;  // 0: no driver
    int buttons = 0;
  };
  // Hides the pointer (counter -1) and gives it the driver's arrow, as a driver reset does; reports
  // presence (status nonzero) and three buttons.
  ResetResult Reset();
  void ShowPointer();
  void HidePointer();
  MouseState Read();
  void SetPointerShape(int hot_x_driver, int hot_y, const PointerShape& shape);

  int Counter() const { return counter_; }
  bool Visible() const { return counter_ == 0; }
  const PointerView& View() const { return view_; }

 private:
  Backend& backend_;
  int counter_ = -1;
  PointerView view_{};
};

}  // namespace tintor
