/*
 * Tells a presenting backend when its next frame is due and whether that frame would differ from
 * the last one shown, and maps places in the shown picture to mouse driver units. A backend
 * compares with Differs and, after presenting, calls Remember, which the next comparison relies
 * on.
 */
#include "display/presentation.h"

#include <algorithm>
#include <cmath>

#include "vga/text_area.h"

namespace tintor {

namespace {

bool SamePointerImage(const PointerView& a, const PointerView& b) {
  if (a.visible != b.visible) return false;
  if (!a.visible) return true;
  // Two driver units make one pixel, so x 20 and 21 draw the same pointer.
  return a.driver_x / 2 == b.driver_x / 2 && a.y == b.y && a.hot_x_driver / 2 == b.hot_x_driver / 2 &&
         a.hot_y == b.hot_y && a.shape.screen_mask == b.shape.screen_mask &&
         a.shape.pointer_mask == b.shape.pointer_mask;
}

bool SamePalette(const std::array<Rgb6, 256>& a, const std::array<Rgb6, 256>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](const Rgb6& p, const Rgb6& q) {
    return p.red == q.red && p.green == q.green && p.blue == q.blue;
  });
}

std::vector<std::string> TextRows(const TextArea* text) {
  std::vector<std::string> rows;
  if (text == nullptr) return rows;
  for (int row = 1; row <= TextArea::kRows; ++row) rows.push_back(text->RowText(row));
  return rows;
}

}  // namespace

int ToDriverUnits(double position, double box_start, double box_size, int units) {
  if (box_size <= 0) return 0;
  // In a box 320 wide from 0 with 640 units, position 10 gives 10.5 / 320 * 640 = 21.
  const double fraction = (position + 0.5 - box_start) / box_size;
  return std::clamp(static_cast<int>(std::floor(fraction * units)), 0, units - 1);
}

void FrameSchedule::Presented(Clock::time_point now) {
  due_ += interval_;
  // With a 16 ms interval and a frame due at 100, presenting at 103 makes the next due at 116;
  // presenting at 500 would leave 116 long past, so it becomes 516.
  if (due_ < now + interval_ / 2) due_ = now + interval_;
}

void FrameSchedule::Began(Clock::time_point now) {
  due_ = std::max(due_, now + interval_ / 2);
}

bool PresentedImage::Differs(const Display& display, const PointerView& pointer) const {
  if (!remembered_) return true;
  const Screen& screen = *display.screen;
  if (screen.InGraphicsMode() != graphics_mode_) return true;
  // Text mode compares rows alone; pointer and palette play no part.
  if (!graphics_mode_) return TextRows(display.text) != text_rows_;
  if (display.pointer != nullptr && !SamePointerImage(pointer, pointer_)) return true;
  // The frame that began when the image was remembered shows it still, unless the palette changed or a
  // write changed the shown image since (which a preview drawn again where it was does too: then the
  // pixels tell).
  if (!screen.ChangedSinceFrameStart()) return false;
  return !SamePalette(screen.Palette(), palette_) ||
         !std::equal(shown_.begin(), shown_.end(), screen.ShownPixels().begin());
}

void PresentedImage::Remember(const Display& display, const PointerView& pointer) {
  const Screen& screen = *display.screen;
  remembered_ = true;
  graphics_mode_ = screen.InGraphicsMode();
  palette_ = screen.Palette();
  pointer_ = pointer;
  text_rows_ = graphics_mode_ ? std::vector<std::string>{} : TextRows(display.text);
  if (graphics_mode_) std::copy(screen.ShownPixels().begin(), screen.ShownPixels().end(), shown_.begin());
}

}  // namespace tintor
