#include "display/mouse2/mouse2.h"

#include <algorithm>

namespace tintor {

namespace {

constexpr int kDriverMaxX = 639;
constexpr int kDriverMaxY = 199;
constexpr int kButtonCount = 3;
constexpr int kDriverPresent = -1;

// The arrow a driver shows after a reset, until the program hands over a shape of its own: a black
// outline around a white arrow, hot spot at its tip.
constexpr PointerShape kResetArrow{{0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F,
                                    0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F},
                                   {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80,
                                    0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000}};

}  // namespace

MouseDriver::ResetResult MouseDriver::Reset() {
  counter_ = -1;
  view_.visible = false;
  SetPointerShape(0, 0, kResetArrow);
  if (!backend_.MousePresent()) return {};
  return {kDriverPresent, kButtonCount};
}

void MouseDriver::ShowPointer() {
  counter_ = std::min(counter_ + 1, 0);
  view_.visible = Visible();
}

void MouseDriver::HidePointer() {
  --counter_;
  view_.visible = Visible();
}

MouseState MouseDriver::Read() {
  const RawMouse raw = backend_.ReadMouse();
  const MouseState state{std::clamp(raw.x, 0, kDriverMaxX), std::clamp(raw.y, 0, kDriverMaxY), raw.buttons};
  view_.driver_x = state.x;
  view_.y = state.y;
  return state;
}

void MouseDriver::SetPointerShape(int hot_x_driver, int hot_y, const PointerShape& shape) {
  view_.hot_x_driver = hot_x_driver;
  view_.hot_y = hot_y;
  view_.shape = shape;
}

}  // namespace tintor
