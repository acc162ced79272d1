#pragma once

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "display/backend.h"
#include "vga/screen.h"

namespace tintor {

// When a presenting backend may show its next frame: by its own clock (FrameSchedule), or when its host
// offers one (the browser's animation frames).
class FramePacing {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~FramePacing() = default;
  virtual bool Due(Clock::time_point now) const = 0;
  // A frame was presented at `now`.
  virtual void Presented(Clock::time_point now) = 0;
  // A frame that would have shown nothing new began at `now` unpresented: the next one comes no sooner
  // than a frame presented then would allow.
  virtual void Began(Clock::time_point now) = 0;
  // The next frame may be presented at once (the screen's mode changed).
  virtual void DueNow(Clock::time_point now) = 0;
  // A frame waits to be presented: when it falls due, for a sleep to end then, or Clock::time_point::max()
  // where the host's frame wakes the sleep by itself (and is asked for here).
  virtual Clock::time_point Await() = 0;
};

// When a presenting backend shows its next frame: at most once a display refresh, each frame due one
// interval after the one before it was due, so that the time taken to compose and present a frame does not
// lengthen the period.
class FrameSchedule : public FramePacing {
 public:
  explicit FrameSchedule(Clock::duration interval) : interval_(interval) {}
  void SetInterval(Clock::duration interval) { interval_ = interval; }

  bool Due(Clock::time_point now) const override { return now >= due_; }
  Clock::time_point NextDue() const { return due_; }
  Clock::time_point Await() override { return due_; }
  void DueNow(Clock::time_point now) override { due_ = now; }
  // A frame was presented at `now`, at or after its due time. The next one is due an interval after this
  // one was, but never sooner than half an interval from now: a preview drawn and wiped on every pass is in
  // the shown image only once a pass has run since the frame began, and a frame due at once (at the key
  // read of the same pass) would show the picture without it, a blink. So after a pause (the program was
  // waiting with nothing new to show) the period starts again from now, rather than catching up with
  // frames nobody asked for.
  void Presented(Clock::time_point now) override;
  // Half an interval from now at the soonest, for the reason above; the schedule's period is kept.
  void Began(Clock::time_point now) override;

 private:
  Clock::duration interval_;
  Clock::time_point due_{};
};

// A place in the box the screen is shown in (the window's letterboxed picture, the page's canvas), in the
// box's own units, to the mouse driver's: the place of its pixel's centre across the box, `units` wide
// (640 across, 200 down), kept within the box.
int ToDriverUnits(double position, double box_start, double box_size, int units);

// What a backend presented last, to tell whether a new frame would show anything different without
// composing it: the screen's mode, palette and shown pixels (or the text screen's rows) and the pointer. A
// preview drawn and wiped on every pass (a Zoom frame, a flashing block) that rests where it was shown
// shows nothing new.
class PresentedImage {
 public:
  // Whether the display's image, with `pointer` for the display's own pointer, may differ from the one
  // remembered. Before anything is remembered, it does.
  bool Differs(const Display& display, const PointerView& pointer) const;
  // The image just presented; the screen's next frame begins right after (Screen::BeginFrame).
  void Remember(const Display& display, const PointerView& pointer);

 private:
  bool remembered_ = false;
  bool graphics_mode_ = false;
  std::array<Rgb6, 256> palette_{};
  ScreenPixels shown_{};
  PointerView pointer_{};
  std::vector<std::string> text_rows_;
};

}  // namespace tintor
