// The core of the window's and the page's backends, driven by a fake display: events given to it in the
// order a person makes them, a clock that moves only when the test (or a sleep) moves it, and the frames it
// puts counted.
#include "display/backend_core.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "format/png_format.h"
#include "vga/screen.h"
#include "vga/text_area.h"

namespace tintor {
namespace {

using namespace std::chrono_literals;
using Clock = InteractiveBackend::Clock;
namespace fs = std::filesystem;

constexpr Clock::duration kLongestSleep = 1500ms;
constexpr Clock::duration kRefresh = 16ms;

class FakeDisplay;
// Something a person does, as the backend tells the core.
using Event = std::function<void(FakeDisplay&)>;

// Holds the fake clock, set before the core takes its first reading of the real one.
struct FakeClock {
  Clock::time_point now = Clock::now();
};

// When the fake display's frames may come: by its own clock, as the window's, or when its host offers one,
// as the page's (an animation frame asked for comes in the next sleep).
enum class Frames { ByTheClock, ByTheHost };

class HostFrames : public FramePacing {
 public:
  bool Due(Clock::time_point) const override { return allowed_; }
  void Presented(Clock::time_point) override { allowed_ = false; }
  void Began(Clock::time_point) override { allowed_ = asked_ = false; }
  void DueNow(Clock::time_point) override { allowed_ = true; }
  Clock::time_point Await() override {
    asked_ = !allowed_;
    return Clock::time_point::max();
  }
  // The sleep the host's frame ends.
  bool Come() {
    if (!asked_) return false;
    allowed_ = true;
    asked_ = false;
    return true;
  }

 private:
  bool allowed_ = true;
  bool asked_ = false;
};

class FakeDisplay : private FakeClock, public InteractiveBackend {
 public:
  FakeDisplay(const fs::path& directory, Frames frames_by)
      : InteractiveBackend(directory, kLongestSleep), frames_by_(frames_by) {}

  // What events mean, for the test's events to tell.
  using InteractiveBackend::ExitAsked;
  using InteractiveBackend::GridAsked;
  using InteractiveBackend::Pressed;
  using InteractiveBackend::Released;
  using InteractiveBackend::Screenshot;
  using InteractiveBackend::Typed;
  void MoveAPixel() {
    x_ += 2;
    Moved();
  }

  // Events that have come and wait to be taken in.
  void Come(std::vector<Event> events) { pending_.insert(pending_.end(), events.begin(), events.end()); }
  // The picture's width on the display, in the display's own pixels.
  void Across(int pixels) { across_ = pixels; }

  // Events that come `after` into the next sleep, which they end.
  void ComeInTheNextSleep(std::vector<Event> events, Clock::duration after) {
    waking_ = std::move(events);
    waking_after_ = after;
  }
  // The program works (or the test waits) this long before its next call.
  void Pass(Clock::duration time) { now += time; }
  Clock::time_point Time() const { return now; }

  std::vector<Clock::duration> sleeps;
  std::vector<FrameImage> frames;
  std::vector<Clock::time_point> frame_times;

 private:
  bool TakeEvents() override {
    const bool any = !pending_.empty();
    for (; !pending_.empty(); pending_.pop_front()) pending_.front()(*this);
    return any;
  }
  // A sleep lasts as long as it may, or until the events that wake it come, or the host's frame asked for.
  void Sleep(Clock::duration longest) override {
    sleeps.push_back(longest);
    if (!waking_.empty()) {
      now += waking_after_;
      Come(std::exchange(waking_, {}));
    } else {
      now += frames_by_ == Frames::ByTheHost && host_frames_.Come() ? std::min(longest, kRefresh) : longest;
    }
  }
  void PutFrame(const FrameImage& frame) override {
    frames.push_back(frame);
    frame_times.push_back(now);
  }
  RawMouse PointerPosition() const override { return {x_, 100, 0}; }
  int DisplayPixelsAcross() const override { return across_; }
  FramePacing& Pacing() override {
    if (frames_by_ == Frames::ByTheHost) return host_frames_;
    return schedule_;
  }
  Clock::time_point Now() const override { return now; }

  Frames frames_by_;
  std::deque<Event> pending_;
  std::vector<Event> waking_;
  Clock::duration waking_after_{};
  int x_ = 320;
  int across_ = 960;
  FrameSchedule schedule_{kRefresh};
  HostFrames host_frames_;
};

Event Press(int button) {
  return [button](FakeDisplay& display) { display.Pressed(button); };
}
Event Release(int button) {
  return [button](FakeDisplay& display) { display.Released(button); };
}
Event Keys(std::string keys) {
  return [keys](FakeDisplay& display) { display.Typed(keys); };
}
const Event kMove = [](FakeDisplay& display) { display.MoveAPixel(); };
const Event kCtrlF5 = [](FakeDisplay& display) { display.Screenshot(); };
const Event kClose = [](FakeDisplay& display) { display.ExitAsked(); };
const Event kCtrlG = [](FakeDisplay& display) { display.GridAsked(); };

fs::path TemporaryDirectory() {
  std::string pattern = (fs::temp_directory_path() / "tintor-backend-core-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  return pattern;
}

// A picture on the graphics screen, its first frame put; the waiting rule's first period of work ended.
class CoreSession {
 protected:
  explicit CoreSession(Frames frames_by) : backend_(dir_, frames_by) {
    screen_.EnterGraphicsScreen();
    screen_.FillBox(0, 0, 319, 199, 3);
    screen_.SetPaletteEntry(3, PackPalette(0, 0, 40));
    backend_.Attach(Display{&screen_, &text_, &pointer_});
    backend_.ReadMouse();
  }
  ~CoreSession() { fs::remove_all(dir_); }

  // An idle pass of a polling loop: a mouse read, then a key read.
  void IdlePass() {
    backend_.ReadMouse();
    backend_.ReadKey();
  }
  bool SleepsAtTheNextRead() {
    const std::size_t before = backend_.sleeps.size();
    backend_.ReadMouse();
    return backend_.sleeps.size() > before;
  }

  fs::path dir_ = TemporaryDirectory();
  Screen screen_;
  TextArea text_{screen_};
  PointerView pointer_{};
  FakeDisplay backend_;
};

// The input and the waiting rule, the same whatever paces the frames.
class BackendCore : public CoreSession, public ::testing::Test {
 protected:
  BackendCore() : CoreSession(Frames::ByTheClock) {}
};

// The frames, by the window's clock and by the page's host.
class CoreFrames : public CoreSession, public ::testing::TestWithParam<Frames> {
 protected:
  CoreFrames() : CoreSession(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Paced, CoreFrames, ::testing::Values(Frames::ByTheClock, Frames::ByTheHost),
                         [](const ::testing::TestParamInfo<Frames>& param) {
                           return param.param == Frames::ByTheClock ? "ByTheClock" : "ByTheHost";
                         });

TEST_F(BackendCore, AClickMadeBetweenTwoReadsIsSeenOnce) {
  backend_.Come({Press(1), Release(1)});
  EXPECT_EQ(backend_.ReadMouse().buttons, 1);
  EXPECT_EQ(backend_.ReadMouse().buttons, 0);

  backend_.Come({Press(2)});
  EXPECT_EQ(backend_.ReadMouse().buttons, 2);
  EXPECT_EQ(backend_.ReadMouse().buttons, 2) << "held";
  backend_.Come({Press(1), Release(2), Release(1)});
  EXPECT_EQ(backend_.ReadMouse().buttons, 1) << "the left click seen, the right button let go";
}

TEST_F(BackendCore, KeysAreNotHeldBehindTheMouse) {
  backend_.Come({kMove, Press(1), Keys("a"), kMove, Release(1), Keys(std::string{'\0', 'H'}), Keys("\r")});
  EXPECT_EQ(backend_.ReadMouse().buttons, 1);
  EXPECT_EQ(backend_.ReadKey(), "a");
  EXPECT_EQ(backend_.ReadMouse().buttons, 0);
  EXPECT_EQ(backend_.ReadKey(), std::string({'\0', 'H'})) << "an extended key, whole";
  EXPECT_EQ(backend_.ReadKey(), "\r");
  EXPECT_EQ(backend_.ReadKey(), "");
}

TEST_F(BackendCore, AClickMadeWhileOnlyKeysAreReadAnswersNoLaterQuestion) {
  // A prompt reads keys alone; the click made meanwhile is not kept for the mouse read after it.
  backend_.ReadKey();
  backend_.Come({Press(1), Release(1)});
  backend_.ReadKey();
  EXPECT_EQ(backend_.ReadMouse().buttons, 0);

  // The key read of a polling pass keeps it for the pass's next mouse read.
  backend_.ReadMouse();
  backend_.Come({Press(1), Release(1)});
  backend_.ReadKey();
  EXPECT_EQ(backend_.ReadMouse().buttons, 1);
}

TEST_F(BackendCore, SleepsOnlyWhenTheProgramWaits) {
  struct Case {
    const char* what;
    std::function<void()> between;
    bool sleeps;
  };
  const std::vector<Case> cases = {
      {"nothing happened", [] {}, true},
      {"a pixel drawn", [this] { screen_.WritePixel(5, 5, 9); }, false},
      {"a pixel drawn and put back",
       [this] {
         screen_.WritePixel(6, 6, 9);
         screen_.WritePixel(6, 6, 3);
       },
       true},
      {"work that draws nothing", [this] { screen_.ReportWork(); }, false},
      {"2 ms of work", [this] { backend_.Pass(2ms); }, false},
      {"half a millisecond of work", [this] { backend_.Pass(500us); }, true},
      {"a move", [this] { backend_.Come({kMove}); }, false},
      {"a key typed", [this] { backend_.Come({Keys("x")}); }, false},
  };
  for (const Case& c : cases) {
    IdlePass();
    IdlePass();
    c.between();
    EXPECT_EQ(SleepsAtTheNextRead(), c.sleeps) << c.what;
  }
}

TEST_F(BackendCore, TheKeyReadOfAPassAndInputNotYetReadDoNotSleep) {
  IdlePass();
  const std::size_t before = backend_.sleeps.size();
  backend_.ReadMouse();
  backend_.ReadKey();
  EXPECT_EQ(backend_.sleeps.size(), before + 1) << "the mouse read slept; the key read after it did not";

  // A key taken in by a mouse read is unread for the key read, however long after.
  backend_.Come({Keys("k")});
  backend_.ReadMouse();
  backend_.ReadMouse();
  backend_.Pass(200ms);
  const std::size_t then = backend_.sleeps.size();
  EXPECT_EQ(backend_.ReadKey(), "k");
  EXPECT_EQ(backend_.sleeps.size(), then);
}

TEST_F(BackendCore, ASleepLastsAsLongAsItMayUnlessAButtonIsHeld) {
  IdlePass();
  IdlePass();
  EXPECT_EQ(backend_.sleeps.back(), kLongestSleep) << "nothing due";
  backend_.Come({Press(1)});
  IdlePass();
  IdlePass();
  EXPECT_EQ(backend_.sleeps.back(), 100ms) << "a button held repeats";
}

// A change right after a frame: presented when the next frame falls due, not at once, and then at once.
TEST_F(BackendCore, AChangeWaitsForTheNextFrameDue) {
  IdlePass();
  IdlePass();
  screen_.WritePixel(1, 1, 12);
  backend_.ReadMouse();
  ASSERT_EQ(backend_.frames.size(), 2U);
  screen_.WritePixel(2, 1, 12);
  backend_.ReadMouse();
  EXPECT_EQ(backend_.frames.size(), 2U) << "busy, and the frame is not due yet";
  EXPECT_TRUE(SleepsAtTheNextRead());
  EXPECT_EQ(backend_.sleeps.back(), kRefresh);
  backend_.ReadMouse();
  ASSERT_EQ(backend_.frames.size(), 3U);
  EXPECT_EQ(backend_.frame_times[2] - backend_.frame_times[1], kRefresh);
}

// A frame that would show nothing new, begun before the program sleeps, is not waited for; and it counts as
// a frame presented then: the next comes half a refresh later at the soonest (a preview drawn and wiped
// on every pass of the program is in the shown image only once a pass has run since its frame began).
TEST_F(BackendCore, AFrameThatShowsNothingNewIsUsedUpBeforeASleep) {
  pointer_.visible = true;
  IdlePass();
  IdlePass();
  screen_.WritePixel(1, 1, 12);
  backend_.ReadMouse();
  ASSERT_EQ(backend_.frames.size(), 3U);
  const Clock::time_point presented = backend_.Time();
  screen_.SetPaletteEntry(200, PackPalette(63, 0, 0));  // a colour no pixel holds
  backend_.Pass(kRefresh - 100us);
  backend_.ReadKey();  // busy
  backend_.ComeInTheNextSleep({kMove}, 1ms);
  EXPECT_TRUE(SleepsAtTheNextRead());
  EXPECT_EQ(backend_.sleeps.back(), kLongestSleep) << "no frame waited for";
  EXPECT_GE(backend_.Time(), presented + kRefresh) << "the sleep ended after the frame would have been due";
  backend_.ReadKey();
  EXPECT_EQ(backend_.frames.size(), 3U) << "the pointer moved, but its frame comes half a refresh later";
  backend_.Pass(kRefresh / 2);
  backend_.ReadMouse();
  EXPECT_EQ(backend_.frames.size(), 4U);
}

TEST_P(CoreFrames, PutsAFrameOnlyWhenTheImageChanges) {
  for (int pass = 0; pass < 5; ++pass) IdlePass();
  EXPECT_EQ(backend_.frames.size(), 1U) << "nothing new";

  // A colour no pixel holds, changed while a frame waits to be put: it shows nothing new, and once the
  // frame is put nothing is waited for.
  screen_.WritePixel(1, 1, 12);
  IdlePass();
  screen_.SetPaletteEntry(200, PackPalette(63, 0, 0));
  for (int pass = 0; pass < 3; ++pass) IdlePass();
  EXPECT_EQ(backend_.frames.size(), 2U);
  screen_.SetPaletteEntry(201, PackPalette(63, 0, 0));
  for (int pass = 0; pass < 3; ++pass) IdlePass();
  EXPECT_EQ(backend_.frames.size(), 2U);
  EXPECT_EQ(backend_.sleeps.back(), kLongestSleep) << "a frame that would show nothing new is not waited for";

  screen_.SetPaletteEntry(3, PackPalette(63, 0, 0));
  for (int pass = 0; pass < 3; ++pass) IdlePass();
  ASSERT_EQ(backend_.frames.size(), 3U);
  EXPECT_EQ(backend_.frames.back().pixels[0], 0xFF0000U);
}

TEST_P(CoreFrames, TheScreenshotNoticeGoesFromTheDisplayOnItsOwn) {
  for (int pass = 0; pass < 3; ++pass) IdlePass();
  const Clock::time_point taken = backend_.Time();
  backend_.Come({kCtrlF5});
  IdlePass();
  IdlePass();
  ASSERT_TRUE(fs::exists(dir_ / "TINTOR00.PNG"));
  ASSERT_EQ(backend_.frames.size(), 2U);
  EXPECT_NE(backend_.frames.back(), backend_.frames.front()) << "the notice";

  // Nothing else changes: the frame without the notice is still put, once the notice has gone.
  for (int pass = 0; pass < 6; ++pass) IdlePass();
  ASSERT_EQ(backend_.frames.size(), 3U);
  EXPECT_EQ(backend_.frames.back(), backend_.frames.front());
  EXPECT_LE(backend_.frame_times.back() - taken, 2s + 2 * kRefresh);
}

TEST_F(BackendCore, AClosedDisplayEndsTheProgramAtItsNextInputCall) {
  backend_.Come({kClose});
  EXPECT_THROW(backend_.ReadKey(), ExitRequested);
  EXPECT_THROW(backend_.ReadMouse(), ExitRequested) << "and at every one after";
}

// The step of the grid a frame shows, in the picture's pixels: where its second upright line is on the
// picture's first row (colour 3 everywhere), 0 for none.
int GridStepShown(const FrameImage& frame) {
  if (frame.scale == 1) return 0;
  const std::uint32_t background = frame.pixels[static_cast<std::size_t>(frame.width) + 1];
  for (int x = 1; x < frame.width; ++x) {
    if (frame.pixels[static_cast<std::size_t>(frame.width + x)] != background) return x / frame.scale;
  }
  return 0;
}

TEST_F(BackendCore, CtrlGStepsTheGridThroughEightSixteenAndThirtyTwoPixelsAndOff) {
  std::vector<int> steps;
  for (int press = 0; press < 5; ++press) {
    backend_.Come({kCtrlG});
    IdlePass();
    IdlePass();
    steps.push_back(GridStepShown(backend_.frames.back()));
  }
  EXPECT_EQ(steps, (std::vector<int>{8, 16, 32, 0, 8}));
  EXPECT_EQ(backend_.frames.size(), 6U) << "a frame at each step, and none between";
  EXPECT_EQ(backend_.frames.back().width, 960) << "three display pixels to the picture's";

  // The text screen has no picture: Ctrl+G there leaves the grid as it was.
  screen_.LeaveGraphicsScreen();
  backend_.ModeChanged();
  backend_.Come({kCtrlG});
  IdlePass();
  screen_.EnterGraphicsScreen();
  screen_.FillBox(0, 0, 319, 199, 3);
  backend_.ModeChanged();
  IdlePass();
  EXPECT_EQ(GridStepShown(backend_.frames.back()), 8);
}

TEST_F(BackendCore, TheGridFollowsTheDisplaysSize) {
  backend_.Come({kCtrlG});
  IdlePass();
  const std::vector<std::pair<int, int>> cases = {
      {1280, 1280},  // four display pixels to one
      {1300, 1280},
      {3840, 1280},  // larger still: the frame is enlarged on the display, its lines with it
      {500, 320},    // less than two: the lines on the picture's own pixels
  };
  for (const auto& [across, frame_width] : cases) {
    backend_.Across(across);
    IdlePass();
    IdlePass();
    EXPECT_EQ(backend_.frames.back().width, frame_width) << across;
    EXPECT_EQ(GridStepShown(backend_.frames.back()), frame_width == 320 ? 0 : 8) << across;
  }
}

TEST_F(BackendCore, TheGridIsNeverInThePictureOrItsScreenshots) {
  std::vector<std::uint8_t> picture(screen_.Pixels().begin(), screen_.Pixels().end());
  picture[100 * 320 + 100] = 7;
  screen_.WritePixel(100, 100, 7);
  backend_.Come({kCtrlG});
  IdlePass();
  backend_.Come({kCtrlF5});
  IdlePass();
  IdlePass();
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), screen_.Pixels().begin()));
  std::ifstream file(dir_ / "TINTOR00.PNG", std::ios::binary);
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const Picture shot = DecodePngFile(png);
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
  EXPECT_EQ(shot.indices, picture);

  // The frame shows the grid, and the screenshot's notice drawn at the grid's scale.
  const FrameImage& frame = backend_.frames.back();
  ASSERT_EQ(frame.scale, 3);
  EXPECT_EQ(GridStepShown(frame), 8);
  int lit = 0;
  int uneven = 0;
  for (int y = 24 * 8 * 3; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint32_t word = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
      lit += word == 0xFFFFFFU;
      uneven += word != frame.pixels[static_cast<std::size_t>((y - y % 3) * frame.width + x - x % 3)];
    }
  }
  EXPECT_GT(lit, 9 * 20) << "the notice's text";
  EXPECT_EQ(uneven, 0) << "each of its pixels three across and down";
}

}  // namespace
}  // namespace tintor
