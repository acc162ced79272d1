#include "display/backend_core.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "display/exit_signals.h"
#include "display/time_of_day.h"
#include "vga/screen.h"

namespace tintor {

namespace {

using Clock = InteractiveBackend::Clock;

// Longer than this between two input calls, the program was working, not waiting: far above what a pass
// of a polling loop takes, far below a frame.
constexpr auto kMoment = std::chrono::milliseconds(1);
// A frame composed larger for the grid is this many times the picture at most: on a larger display the
// frame is enlarged, its lines with it, rather than composed and sent at the display's size every time.
constexpr int kLargestGridScale = 4;
// A sleep wakes this often while a button is held: a button held still repeats by the clock (the palette
// editor's arrows).
constexpr auto kHeldButtonSleep = std::chrono::milliseconds(100);

}  // namespace

InteractiveBackend::InteractiveBackend(std::filesystem::path screenshot_directory,
                                       Clock::duration longest_sleep)
    : screenshots_(std::move(screenshot_directory)), longest_sleep_(longest_sleep) {}

void InteractiveBackend::Attach(const Display& display) {
  display_ = display;
  must_present_ = true;
}

RawMouse InteractiveBackend::ReadMouse() {
  ++mouse_reads_;
  Service(Call::Mouse);
  last_call_ = Call::Mouse;
  mouse_moved_ = false;
  RawMouse mouse = PointerPosition();
  mouse.buttons = buttons_ | unreported_presses_;
  unreported_presses_ = 0;
  return mouse;
}

std::string InteractiveBackend::ReadKey() {
  Service(Call::Key);
  // A wait that reads keys alone (a prompt, the welcome screen) does not look at the mouse: a click
  // made meanwhile is not kept for the mouse read after it, where it would answer the next question.
  if (last_call_ == Call::Key) unreported_presses_ = 0;
  last_call_ = Call::Key;
  return keys_.Take();
}

double InteractiveBackend::TimeOfDay() {
  return LocalTimeOfDay();
}

void InteractiveBackend::ModeChanged() {
  must_present_ = true;
  const Clock::time_point now = Now();
  Pacing().DueNow(now);
  PresentIfDue(now);
}

void InteractiveBackend::Pressed(int button) {
  buttons_ |= button;
  unreported_presses_ |= button;
}

void InteractiveBackend::Released(int button) {
  buttons_ &= ~button;
  mouse_moved_ = true;
}

void InteractiveBackend::ReleasedAll() {
  if (buttons_ != 0) mouse_moved_ = true;
  buttons_ = 0;
}

void InteractiveBackend::Screenshot() {
  if (display_.screen == nullptr) return;
  screenshots_.Take(*display_.screen, Seconds());
  if (!screenshots_.Saved().empty()) ScreenshotSaved(screenshots_.Saved());
}

void InteractiveBackend::GridAsked() {
  // The text screen (the welcome, the exit) has no picture to lay a grid over.
  if (display_.screen == nullptr || !display_.screen->InGraphicsMode()) return;
  grid_step_ = grid_step_ == 0 ? 8 : grid_step_ < 32 ? grid_step_ * 2 : 0;
  must_present_ = true;
}

// Every input call: take in what happened and show the screen when a frame is due. The call sleeps only by
// the waiting rule (backend.h): no input came, and the program was not busy since the previous input call,
// neither drawing, nor reporting work, nor taking more than a moment since that call returned. The key read
// of a polling pass does not sleep either, since its mouse read has just waited. The sleep lasts until the
// next event or the next frame due. A frame that fell due in the sleep is presented by the next call, once
// the program's next pass has drawn: a preview drawn and wiped on every pass (an outline held still) is
// then in it, as it is in every frame of a loop that does not sleep.
//
// The calls of a busy program can come microseconds apart (a decoder's after every row); they take in
// events at most once a moment, which no one can tell from taking them in at every call.
void InteractiveBackend::Service(Call call) {
  ThrowIfExitAsked();
  const Clock::time_point now = Now();
  program_time_ += now - returned_;
  const bool busy =
      (display_.screen != nullptr && display_.screen->BusySinceInputCall()) || now - returned_ > kMoment;
  const bool events = (!busy || now - taken_ > kMoment) && Take(now);
  PresentIfDue(now);
  ThrowIfExitAsked();
  const bool same_pass = call == Call::Key && last_call_ == Call::Mouse;
  if (events || busy || same_pass || Unread(call)) {
    Working();
  } else {
    SettleUnchangedFrame();
    Sleep(SleepLimit());
    Take(Now());
    ThrowIfExitAsked();
  }
  returned_ = Now();
}

bool InteractiveBackend::Take(Clock::time_point now) {
  taken_ = now;
  return TakeEvents();
}

// Input taken in by an earlier call that this kind of read has not yet given to the program.
bool InteractiveBackend::Unread(Call call) const {
  return call == Call::Mouse ? mouse_moved_ || unreported_presses_ != 0 : !keys_.Empty();
}

void InteractiveBackend::ThrowIfExitAsked() const {
  if (exit_asked_ || ExitSignalled() || DisplayLost()) throw ExitRequested{};
}

// Until the frame pending falls due, a screenshot's notice is to go, or a held button is to repeat.
Clock::duration InteractiveBackend::SleepLimit() {
  const Clock::time_point now = Now();
  Clock::duration limit =
      buttons_ != 0 ? std::min<Clock::duration>(longest_sleep_, kHeldButtonSleep) : longest_sleep_;
  const double notice_left = screenshots_.NoticeEnds() - Seconds();
  if (notice_left > 0) {
    limit = std::min(limit, std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(notice_left)));
  }
  if (FramePending()) {
    const Clock::time_point due = Pacing().Await();
    if (due < now + limit) limit = std::max<Clock::duration>(due - now, {});
  }
  return limit;
}

bool InteractiveBackend::FramePending() const {
  if (display_.screen == nullptr) return false;
  if (must_present_ || screenshots_.FrameDue(Seconds())) return true;
  // The display changed its size under the grid.
  if (grid_step_ != 0 && display_.screen->InGraphicsMode() && GridScale() != presented_frame_.scale)
    return true;
  return presented_.Differs(display_, display_.pointer != nullptr ? LivePointer() : PointerView{});
}

void InteractiveBackend::AwaitFrameIfPending() {
  if (FramePending()) Pacing().Await();
}

// When the pacing allows, and only when the image differs from the one presented last: the same pixels or
// text written again, or a preview drawn again where it rests, compose nothing.
void InteractiveBackend::PresentIfDue(Clock::time_point now) {
  if (DisplayLost()) return;
  if (!Pacing().Due(now) || !FramePending()) return;
  const PointerView pointer = Compose();
  // A change that shows nothing new (a colour no pixel holds) is not presented, but counts as shown.
  if (must_present_ || frame_ != presented_frame_) {
    PutFrame(frame_);
    std::swap(frame_, presented_frame_);
    must_present_ = false;
  }
  Pacing().Presented(now);
  UseUpFrame(pointer);
}

// A frame pending that would show nothing new (a status line printed again over itself on every pass of a
// tool) is used up before the program sleeps, so that the sleep waits for no frame: a program that waits
// costs nothing.
void InteractiveBackend::SettleUnchangedFrame() {
  if (must_present_ || !FramePending()) return;
  const PointerView pointer = Compose();
  if (frame_ != presented_frame_) return;
  Pacing().Began(Now());
  UseUpFrame(pointer);
}

// The pointer as the driver draws it: where the mouse is now, also while the program reads no mouse (a
// prompt, the welcome screen), as a mouse driver moves its pointer on every movement.
PointerView InteractiveBackend::LivePointer() const {
  PointerView pointer = *display_.pointer;
  const RawMouse mouse = PointerPosition();
  pointer.driver_x = mouse.x;
  pointer.y = mouse.y;
  return pointer;
}

// The image the display shows now, in frame_; gives the pointer drawn on it.
PointerView InteractiveBackend::Compose() {
  const PointerView pointer = display_.pointer != nullptr ? LivePointer() : PointerView{};
  Display display = display_;
  if (display.pointer != nullptr) display.pointer = &pointer;
  ComposeFrame(display, frame_, Grid{grid_step_, grid_step_ != 0 ? GridScale() : 1});
  composed_seconds_ = Seconds();
  screenshots_.Decorate(frame_, composed_seconds_, display_.text);
  return pointer;
}

// The frame counts as shown; the screen's next one begins.
void InteractiveBackend::UseUpFrame(const PointerView& pointer) {
  presented_.Remember(display_, pointer);
  screenshots_.Shown(composed_seconds_);
  display_.screen->BeginFrame();
}

// The picture's pixels are this many frame pixels across and down while the grid is shown, so that its
// lines fall between them.
int InteractiveBackend::GridScale() const {
  return std::clamp(DisplayPixelsAcross() / kScreenWidth, 1, kLargestGridScale);
}

double InteractiveBackend::Seconds() const {
  return std::chrono::duration<double>(Now().time_since_epoch()).count();
}

}  // namespace tintor
