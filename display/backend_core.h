#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "display/backend.h"
#include "display/frame.h"
#include "display/key_buffer.h"
#include "display/presentation.h"
#include "display/screenshot.h"

namespace tintor {

// What the backends a person uses (the window, the page) do alike: the mouse and the keys from the events
// taken in, the time of day, the waiting rule (backend.h), whether a frame would show anything new, and
// presenting it when the pacing allows; the screenshots of Ctrl+F5. A backend built on it supplies what
// differs: taking its events in (telling the core what each means), sleeping, putting a frame on its
// display, where the pointer is, and when its frames may come.
class InteractiveBackend : public Backend {
 public:
  using Clock = std::chrono::steady_clock;

  void Attach(const Display& display) final;
  bool MousePresent() final { return true; }
  // The buttons held now, and those pressed since the last read even when already released: a short
  // click made while the program was busy is still seen once.
  RawMouse ReadMouse() final;
  std::string ReadKey() final;
  double TimeOfDay() final;
  // A new screen (the graphics screen entered, the text screen back at the exit) is shown at once.
  void ModeChanged() final;

  // Mouse reads so far, the passes of the program's polling loops.
  long long MouseReads() const { return mouse_reads_; }
  // The time the program worked between its input calls so far (none of the backend's own: no sleep, no
  // turn of the host's, no frame presented), in seconds.
  double ProgramSeconds() const { return std::chrono::duration<double>(program_time_).count(); }

 protected:
  // Screenshots go in `screenshot_directory`; a sleep lasts `longest_sleep` at most.
  InteractiveBackend(std::filesystem::path screenshot_directory, Clock::duration longest_sleep);

  // Takes in the events that came since it last did, telling the core what they mean (Moved, Pressed,
  // Typed...); whether any came.
  virtual bool TakeEvents() = 0;
  // Until the next event comes, or for `longest` at most.
  virtual void Sleep(Clock::duration longest) = 0;
  // An input call returns to a program that is working: a host that must have its turns meanwhile gets
  // them here.
  virtual void Working() {}
  virtual void PutFrame(const FrameImage& frame) = 0;
  // Where the pointer is now, in the driver's units (the buttons are the core's).
  virtual RawMouse PointerPosition() const = 0;
  // How many of the display's own pixels the picture spans across, for the grid to fall between the
  // picture's pixels.
  virtual int DisplayPixelsAcross() const = 0;
  virtual FramePacing& Pacing() = 0;
  // The display is gone (the window closed from outside): nothing more is presented, and the input calls
  // ask for the exit.
  virtual bool DisplayLost() const { return false; }
  // A screenshot was saved under `name` in the screenshot directory.
  virtual void ScreenshotSaved(const std::string& /*name*/) {}
  // The clock of the waiting rule, the frames and the screenshots' notices.
  virtual Clock::time_point Now() const { return Clock::now(); }

  // What the events mean, told by TakeEvents.
  void Moved() { mouse_moved_ = true; }
  void Pressed(int button);
  void Released(int button);
  // A button let go where the backend is not told (outside the page): none is held any more.
  void ReleasedAll();
  void Typed(std::string_view keys) { keys_.Put(keys); }
  void Screenshot();
  // Ctrl+G (or the page's Grid button): the grid over the picture steps on, 8, 16 and 32 pixels, then off;
  // on the text screen nothing.
  void GridAsked();
  void ExitAsked() { exit_asked_ = true; }
  // The display must be shown again (uncovered, resized), whether the image changed or not.
  void MustPresent() { must_present_ = true; }

  // Whether the image to show differs from the last one presented, told without composing it.
  bool FramePending() const;
  // A frame pending is asked of the pacing (see FramePacing::Await).
  void AwaitFrameIfPending();

 private:
  enum class Call { None, Mouse, Key };

  void Service(Call call);
  bool Take(Clock::time_point now);
  bool Unread(Call call) const;
  void ThrowIfExitAsked() const;
  Clock::duration SleepLimit();
  void PresentIfDue(Clock::time_point now);
  void SettleUnchangedFrame();
  PointerView LivePointer() const;
  PointerView Compose();
  void UseUpFrame(const PointerView& pointer);
  int GridScale() const;
  double Seconds() const;

  Display display_{};
  FrameImage frame_{};
  FrameImage presented_frame_{};
  double composed_seconds_ = 0.0;  // when frame_ was composed, by Seconds()
  int grid_step_ = 0;              // pixels between the grid's lines, 0 for none
  PresentedImage presented_{};
  bool must_present_ = true;
  bool exit_asked_ = false;
  Call last_call_ = Call::None;
  Clock::time_point returned_ = Clock::now();  // when the last input call returned to the program
  Clock::time_point taken_{};                  // when events were last taken in
  int buttons_ = 0;
  int unreported_presses_ = 0;
  bool mouse_moved_ = false;
  KeyBuffer keys_;
  Screenshots screenshots_;
  Clock::duration longest_sleep_;
  long long mouse_reads_ = 0;
  Clock::duration program_time_{};
};

}  // namespace tintor
