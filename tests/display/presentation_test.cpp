// When a presenting backend shows a frame, and when a new frame would show nothing new.
#include "display/presentation.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "format/image_block.h"
#include "vga/text_area.h"

namespace tintor {
namespace {

using namespace std::chrono_literals;
using Clock = FrameSchedule::Clock;

constexpr Clock::duration kSixtyHz = std::chrono::duration_cast<Clock::duration>(1s) / 60;

// A program that looks for a due frame every 100 microseconds, as a drag's polls do, takes `present_time`
// to compose and present one and reports it presented once done: how many frames it shows in a second.
int FramesInASecond(Clock::duration present_time) {
  FrameSchedule schedule(kSixtyHz);
  const Clock::time_point start{};
  schedule.DueNow(start);
  int frames = 0;
  for (Clock::time_point now = start; now < start + 1s; now += 100us) {
    if (!schedule.Due(now)) continue;
    ++frames;
    now += present_time;
    schedule.Presented(now);
  }
  return frames;
}

TEST(FrameSchedule, KeepsTheRefreshRateWhileFramesTakeTime) {
  for (const Clock::duration present_time : {Clock::duration{}, Clock::duration{3ms}, Clock::duration{8ms}}) {
    EXPECT_EQ(FramesInASecond(present_time), 60) << present_time.count();
  }
}

TEST(FrameSchedule, LeavesHalfARefreshAfterAFramePresentedLate) {
  FrameSchedule schedule(kSixtyHz);
  const Clock::time_point start{};
  schedule.DueNow(start);
  schedule.Presented(start + 2ms);
  EXPECT_EQ(schedule.NextDue(), start + kSixtyHz) << "a little late: on time again";
  schedule.Presented(start + kSixtyHz + 15ms);
  EXPECT_FALSE(schedule.Due(start + kSixtyHz + 15ms + kSixtyHz / 2 - 1us)) << "late by most of a refresh";
}

TEST(FrameSchedule, StartsAgainFromNowAfterAPause) {
  FrameSchedule schedule(kSixtyHz);
  const Clock::time_point start{};
  schedule.DueNow(start);
  schedule.Presented(start);
  EXPECT_FALSE(schedule.Due(start + 16ms));
  EXPECT_TRUE(schedule.Due(start + 17ms));
  // Nothing to show for a second; then a change is presented at once, and the next frame a refresh later,
  // not the sixty missed ones in a burst.
  const Clock::time_point later = start + 1s;
  ASSERT_TRUE(schedule.Due(later));
  schedule.Presented(later);
  EXPECT_FALSE(schedule.Due(later + 16ms));
  EXPECT_EQ(schedule.NextDue(), later + kSixtyHz);
}

// The display of a screen showing a picture, remembered as presented and its next frame begun, the way a
// backend presents.
class Presented : public ::testing::Test {
 protected:
  Presented() {
    screen_.EnterGraphicsScreen();
    screen_.FillBox(0, 0, 319, 199, 3);
    pointer_ = PointerView{true, 200, 100, 14, 7, {}};
    PresentNow();
  }
  Display Shown() { return Display{&screen_, &text_, &pointer_}; }
  bool Differs() { return image_.Differs(Shown(), pointer_); }
  void PresentNow() {
    image_.Remember(Shown(), pointer_);
    screen_.BeginFrame();
  }
  // One pass of a tool whose preview stands in for the pointer: drawn, and wiped by the background pasted
  // back.
  void PreviewPass(int x) {
    BlockBuffer background{};
    screen_.CaptureBlock(0, 0, 319, 199, background);
    screen_.DrawBox(x, 50, x + 28, 68, 15);
    screen_.PasteBlock(0, 0, background, PutAction::Pset);
  }

  Screen screen_;
  TextArea text_{screen_};
  PointerView pointer_{};
  PresentedImage image_;
};

TEST_F(Presented, APreviewRestingWhereItWasShownShowsNothingNew) {
  EXPECT_FALSE(Differs());
  PreviewPass(100);
  EXPECT_TRUE(Differs()) << "the preview is new";
  PresentNow();
  for (int pass = 0; pass < 3; ++pass) {
    PreviewPass(100);
    EXPECT_FALSE(Differs()) << "pass " << pass;
  }
  PreviewPass(101);
  EXPECT_TRUE(Differs()) << "moved";
}

TEST_F(Presented, APreviewGoneShowsThePictureAgain) {
  PreviewPass(100);
  PresentNow();
  EXPECT_TRUE(Differs()) << "the frame without the preview is still to be shown";
  PresentNow();
  EXPECT_FALSE(Differs());
}

TEST_F(Presented, TellsTheColoursThePointerAndTheTextScreen) {
  screen_.SetPaletteEntry(3, PackPalette(63, 0, 0));
  EXPECT_TRUE(Differs()) << "a colour";
  PresentNow();
  pointer_.driver_x = 201;  // the same pixel column
  EXPECT_FALSE(Differs());
  pointer_.driver_x = 202;
  EXPECT_TRUE(Differs()) << "the pointer moved a pixel";
  PresentNow();
  pointer_.visible = false;
  EXPECT_TRUE(Differs()) << "the pointer hidden";
  PresentNow();

  screen_.LeaveGraphicsScreen();
  text_.LeaveGraphicsScreen();
  EXPECT_TRUE(Differs()) << "the text screen";
  PresentNow();
  EXPECT_FALSE(Differs());
  text_.PrintItem(std::string_view("Bye"), LineEnd::End);
  EXPECT_TRUE(Differs()) << "text printed";
}

}  // namespace
}  // namespace tintor
