/*
 * Runs the mouse driver over fake hardware and checks its answers and the pointer view it hands to
 * the display. The driver keeps a counter that stands at -1 after a reset; the pointer is visible
 * when it is 0, and shows and hides move it up and down. A read takes the hardware's reading,
 * holds it to the screen and moves the view with it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/mouse2/mouse2.h"

namespace tintor {
namespace {

// Mouse hardware that reports whatever the test sets.
class FakeMouse : public Backend {
 public:
  void Attach(const Display&) override {}
  bool MousePresent() override { return present; }
  RawMouse ReadMouse() override { return reading; }
  std::string ReadKey() override { return {}; }
  double TimeOfDay() override { return 0.0; }

  bool present = true;
  RawMouse reading{};
};

TEST(MouseDriver, ResetReportsTheDriverAndHidesThePointer) {
  FakeMouse hardware;
  MouseDriver mouse(hardware);
  // Shown first, so that the hidden pointer below is the reset's doing.
  mouse.ShowPointer();
  ASSERT_TRUE(mouse.Visible());
  const MouseDriver::ResetResult result = mouse.Reset();
  EXPECT_NE(result.status, 0);
  EXPECT_EQ(result.buttons, 3);
  EXPECT_EQ(mouse.Counter(), -1);
  EXPECT_FALSE(mouse.View().visible);

  hardware.present = false;
  EXPECT_EQ(mouse.Reset().status, 0);
}

TEST(MouseDriver, CountsHidesAndShows) {
  enum Call { Hide, Show };
  struct Case {
    std::vector<Call> calls;  // after a reset
    int counter;
  };
  // The counter starts at -1 and stops at 0: the second case runs 0, -1, -2, -1 and the last -2,
  // -3, -2, -1, 0.
  const std::vector<Case> cases{
      {{Show}, 0},
      {{Show, Hide, Hide, Show}, -1},  // hidden twice, shown once: still hidden
      {{Show, Show, Show}, 0},         // a show beyond visible changes nothing...
      {{Show, Show, Hide}, -1},        // ...so one hide hides again
      {{Hide, Hide, Show, Show, Show}, 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    FakeMouse hardware;
    MouseDriver mouse(hardware);
    mouse.Reset();
    for (const Call call : cases[i].calls) call == Hide ? mouse.HidePointer() : mouse.ShowPointer();
    EXPECT_EQ(mouse.Counter(), cases[i].counter) << "case " << i;
    EXPECT_EQ(mouse.View().visible, cases[i].counter == 0) << "case " << i;
  }
}

TEST(MouseDriver, ReadKeepsThePositionOnTheScreen) {
  // Positions run from 0 to 639 across and 0 to 199 down. The last case is one past both ends and
  // is brought back to them; the buttons pass unchanged.
  const std::vector<std::pair<RawMouse, MouseState>> cases{
      {{1, 0, 1}, {1, 0, 1}},
      {{639, 199, 7}, {639, 199, 7}},
      {{-4, -1, 0}, {0, 0, 0}},
      {{640, 200, 2}, {639, 199, 2}},
  };
  for (const auto& [raw, expected] : cases) {
    FakeMouse hardware;
    MouseDriver mouse(hardware);
    hardware.reading = raw;
    const MouseState state = mouse.Read();
    EXPECT_EQ(state.x, expected.x);
    EXPECT_EQ(state.y, expected.y);
    EXPECT_EQ(state.buttons, expected.buttons);
    EXPECT_EQ(mouse.View().driver_x, expected.x) << "the pointer is drawn where the driver reports it";
    EXPECT_EQ(mouse.View().y, expected.y);
  }
}

TEST(MouseDriver, HandsTheShapeAndHotSpotToTheDisplay) {
  FakeMouse hardware;
  MouseDriver mouse(hardware);
  mouse.Reset();
  PointerShape shape{};
  shape.screen_mask.fill(0xFEFF);
  shape.pointer_mask[7] = 0xFEFE;
  mouse.SetPointerShape(14, 7, shape);
  EXPECT_EQ(mouse.View().hot_x_driver, 14);
  EXPECT_EQ(mouse.View().hot_y, 7);
  EXPECT_EQ(mouse.View().shape.screen_mask, shape.screen_mask);
  EXPECT_EQ(mouse.View().shape.pointer_mask, shape.pointer_mask);
}

}  // namespace
}  // namespace tintor
