// Oval, Box, Circle and Line: the figure of each drag, the rubber band, the right button and the fan.
#include <gtest/gtest.h>

#include "tests/draw/draw_session.h"

namespace tintor::testing {
namespace {

// Anchor and release in driver units (x doubled, so odd values are half pixels).
struct FigureCase {
  const char* what;
  Tool tool;
  int press_driver_x;
  int press_y;
  int release_driver_x;
  int release_y;
  // Draws the wanted figure on a separate reference screen, which RunFigure never touches.
  std::function<void(Screen&)> expected;
};

// Plays one drag and leaves the session finished, so the caller can read its screen. The button is
// down only at the anchor and already up at the second position, so the figure has to extend to
// where the release is seen, not to the last poll with the button held.
void RunFigure(const FigureCase& c, EditorSession& session) {
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, c.tool);
  session.script()
      .Mouse(c.press_driver_x, c.press_y, 1)
      .Mouse(c.release_driver_x, c.release_y, 0)
      .Move(200, 100, 2);
  session.Run();
}

TEST(Shapes, FigureOfEachDrag) {
  // A circle's radius is the larger of the two distances, rounded with halves to even: driver x
  // 309 is 154.5, so 4.5 across and 4 down give 4. An oval takes the larger distance as radius and
  // height over width as aspect: 6 across and 12 up give radius 12, aspect 2.0. With either
  // distance zero it draws nothing. Box corners round the same way, 100.5 to 100 and 101.5 to 102,
  // whereas a line keeps its half pixel.
  const FigureCase cases[] = {
      {"Box clicked without moving: one pixel", Tool::Box, 300, 60, 300, 60,
       [](Screen& s) { s.PlotPixel(150, 60, kInk); }},
      {"Line clicked without moving: one pixel", Tool::Line, 300, 60, 300, 60,
       [](Screen& s) { s.PlotPixel(150, 60, kInk); }},
      {"Circle clicked without moving: radius 0", Tool::Circle, 300, 60, 300, 60,
       [](Screen& s) { s.DrawEllipse(150, 60, 0, kInk); }},
      {"Oval clicked without moving: nothing", Tool::Oval, 300, 60, 300, 60, [](Screen&) {}},
      {"Circle 5 across, 3 down: r = 5", Tool::Circle, 300, 60, 310, 63,
       [](Screen& s) { s.DrawEllipse(150, 60, 5, kInk); }},
      {"Circle 3 across, 5 down: r = 5", Tool::Circle, 300, 60, 306, 65,
       [](Screen& s) { s.DrawEllipse(150, 60, 5, kInk); }},
      {"Circle 4 and 4: r = 4", Tool::Circle, 300, 60, 292, 56,
       [](Screen& s) { s.DrawEllipse(150, 60, 4, kInk); }},
      {"Circle 4.5 across, 4 down: round(4.5) = 4", Tool::Circle, 300, 60, 309, 64,
       [](Screen& s) { s.DrawEllipse(150, 60, 4, kInk); }},
      {"Oval dragged horizontally: nothing", Tool::Oval, 300, 60, 340, 60, [](Screen&) {}},
      {"Oval dragged vertically: nothing", Tool::Oval, 300, 60, 300, 90, [](Screen&) {}},
      {"Oval 20 across, 10 down", Tool::Oval, 300, 60, 340, 70,
       [](Screen& s) { s.DrawEllipse(150, 60, 20, kInk, 0.5); }},
      {"Oval 6 across, 12 up", Tool::Oval, 300, 60, 288, 48,
       [](Screen& s) { s.DrawEllipse(150, 60, 12, kInk, 2.0); }},
      {"Oval with rx = ry: aspect 1", Tool::Oval, 300, 60, 316, 68,
       [](Screen& s) { s.DrawEllipse(150, 60, 8, kInk, 1.0); }},
      {"Box to a corner", Tool::Box, 200, 30, 260, 50, [](Screen& s) { s.DrawBox(100, 30, 130, 50, kInk); }},
      {"Box anchored at driver x 201 starts at x 100", Tool::Box, 201, 30, 201, 40,
       [](Screen& s) { s.DrawLine(100, 30, 100, 40, kInk); }},
      {"Box anchored at driver x 203 starts at x 102", Tool::Box, 203, 30, 203, 40,
       [](Screen& s) { s.DrawLine(102, 30, 102, 40, kInk); }},
      {"Line to a half pixel", Tool::Line, 200, 30, 261, 90,
       [](Screen& s) { s.DrawLine(100, 30, 130.5, 90, kInk); }},
      {"Box cut at the canvas", Tool::Box, 600, 120, 660, 150,
       [](Screen& s) { s.DrawBox(300, 120, 330, 150, kInk); }},
  };
  for (const FigureCase& c : cases) {
    // A new session for each case keeps the ink of one figure out of the next comparison.
    EditorSession session;
    RunFigure(c, session);
    EXPECT_EQ(PixelsOf(session.screen(), kInk), ReferenceFigure(c.expected)) << c.what;
    EXPECT_EQ(session.screen().Pixel(319, 130), 15) << c.what << ": the canvas frame is left alone";
  }
}

TEST(Shapes, OnlyTheFigureOfTheReleaseStays) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Box);
  // The drag goes far out and then back in, so anything left of the larger boxes would lie outside
  // the final one and show up in the comparison.
  DragThrough(session, {{100, 40}, {250, 120}, {200, 100}, {130, 60}});
  session.Rest();
  session.Run();
  EXPECT_EQ(PixelsOf(session.screen(), kInk),
            ReferenceFigure([](Screen& s) { s.DrawBox(100, 40, 130, 60, kInk); }));
}

TEST(Shapes, TheRubberBandFollowsThePointerWhileTheButtonIsHeld) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Circle);
  // The dump is taken between two polls of the drag: the screen then shows the circle of radius 40.
  session.script().Press(150, 60).Press(190, 60).Dump("DRAG.BSV").Press(160, 60).Move(160, 60);
  session.Rest();
  session.Run();
  const std::vector<std::uint8_t> during = session.FileBytes("DRAG.BSV");
  // The file is a 7-byte header followed by 64004 bytes of data. The size must be asserted, not
  // just expected, because the pixel lookups below index into the bytes.
  ASSERT_EQ(during.size(), 7U + 64004U);
  // At the dump the radius is 190 - 150 = 40, so the circle passes through (190, 60), while (160,
  // 60) belongs to the radius 10 circle that is drawn only afterwards.
  EXPECT_EQ(ScratchPixel(during, 190, 60), kInk);
  EXPECT_EQ(ScratchPixel(during, 160, 60), 0);
  // The outer circle was on the screen during the drag and has to be wiped again by the time the
  // button is released.
  EXPECT_EQ(session.screen().Pixel(190, 60), 0);
  EXPECT_EQ(PixelsOf(session.screen(), kInk),
            ReferenceFigure([](Screen& s) { s.DrawEllipse(150, 60, 10, kInk); }));
}

TEST(Shapes, ARubberBandHeldStillStaysOnTheDisplay) {
  // Every poll of the drag pastes the background back and draws the box again; what the display shows
  // is the box, not the instant between.
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Box);
  // The script ends with the button still down, so the run stops in the middle of the drag and no
  // release can draw the final box.
  session.script().Press(100, 40).Press(150, 80, 1, 6);
  session.Run();
  const auto shown = session.screen().ShownPixels();
  // Two opposite corners, a point on the top edge and one on the right edge stand for the whole
  // outline.
  for (auto [x, y] : {std::pair{100, 40}, {150, 80}, {125, 40}, {150, 60}}) {
    EXPECT_EQ(shown[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)], kInk) << x << "," << y;
  }
}

TEST(Shapes, TheRightButtonTakesTheLastFigureAway) {
  struct Case {
    const char* what;
    // Runs with Box already active and the first box drawn; it adds only the steps that differ
    // between cases.
    std::function<void(EditorSession&)> after_first_box;
    PixelSet expected;
  };
  const PixelSet first_box = ReferenceFigure([](Screen& s) { s.DrawBox(60, 10, 90, 30, kInk); });
  const Case cases[] = {
      {"a right click after a second box restores the first",
       [](EditorSession& s) {
         // The right button is then held for several polls, and must still remove no more than
         // this second box.
         DragThrough(s, {{150, 60}, {200, 100}});
         s.script().Press(200, 100, 2, 3).Move(200, 100);
       },
       first_box},
      {"the right button pressed in the same poll as the release",
       [](EditorSession& s) { s.script().Press(150, 60).Press(200, 100).Press(200, 100, 2).Move(200, 100); },
       first_box},
      {"a right click before any drag of the tool changes nothing",
       [](EditorSession& s) {
         // Starting the tool again makes the first box part of the picture it begins with, so the
         // right button has nothing of this run to take away.
         SwitchTool(s, Tool::Box);
         s.script().Press(200, 100, 2).Move(200, 100);
       },
       first_box},
  };
  for (const Case& c : cases) {
    EditorSession session;
    PickFromMainLoop(session, kInkCellX, kInkCellY);
    StartTool(session, Tool::Box);
    DragThrough(session, {{60, 10}, {90, 30}});
    c.after_first_box(session);
    session.Rest();
    session.Run();
    EXPECT_EQ(PixelsOf(session.screen(), kInk), c.expected) << c.what;
  }
}

TEST(Shapes, BothButtonsDrawAFanThatTheRightButtonTakesAwayWithTheLastLine) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Line);
  DragThrough(session, {{60, 120}, {80, 130}});
  // The value 3 means both buttons. The first poll fixes the anchor at (100, 50), and every later
  // one adds a line from there that stays. If the background were pasted back between polls, as in
  // an ordinary drag, only the line to (120, 110) would be left.
  session.script().Press(100, 50, 3).Press(150, 50, 3).Press(150, 100, 3).Press(120, 110, 3).Move(120, 110);
  session.Rest();
  session.Run();
  const PixelSet fan = ReferenceFigure([](Screen& s) {
    s.DrawLine(60, 120, 80, 130, kInk);
    s.DrawLine(100, 50, 150, 50, kInk);
    s.DrawLine(100, 50, 150, 100, kInk);
    s.DrawLine(100, 50, 120, 110, kInk);
  });
  EXPECT_EQ(PixelsOf(session.screen(), kInk), fan);

  // The second session shows how far back the right button goes: the fan does not renew the saved
  // background, so restoring it also removes the line dragged before the fan.
  EditorSession restored;
  PickFromMainLoop(restored, kInkCellX, kInkCellY);
  StartTool(restored, Tool::Line);
  DragThrough(restored, {{60, 120}, {80, 130}});
  restored.script().Press(100, 50, 3).Press(150, 50, 3).Move(150, 50);
  restored.script().Press(200, 100, 2).Move(200, 100);
  restored.Run();
  EXPECT_EQ(PixelsOf(restored.screen(), kInk), PixelSet{}) << "fan and the drag's line go together";
}

TEST(Shapes, StatusLineWhileDraggingOffTheCanvas) {
  struct Case {
    Tool tool;
    const char* last_status;
  };
  // Positions count from the canvas corner (51, 1). Box follows the pointer off the canvas: 45 -
  // 51 = -6 and 60 - 1 = 59. The other three still show the press at (100, 50), which is 49 and
  // 49. A number that is not negative has a space where the minus sign would stand.
  const Case cases[] = {{Tool::Box, "-6  59 Box"},
                        {Tool::Circle, " 49  49 Circle"},
                        {Tool::Line, " 49  49 Line"},
                        {Tool::Oval, " 49  49 Oval"}};
  for (const Case& c : cases) {
    EditorSession session;
    StartTool(session, c.tool);
    session.script().Press(100, 50).Press(45, 60);  // the script ends with the button held off the canvas
    session.Run();
    EXPECT_EQ(session.PromptRow(24), c.last_status);
  }
}

TEST(Shapes, StatusLineShowsHalfPixels) {
  EditorSession session;
  StartTool(session, Tool::Oval);
  // Driver x 201 is pixel 100.5, and 100.5 - 51 = 49.5; the row is 34 - 1 = 33.
  session.script().Mouse(201, 34, 0).Mouse(201, 34, 0);
  session.Run();
  EXPECT_EQ(session.PromptRow(24), " 49.5  33 Oval");
}

TEST(Shapes, InTheFullViewADragAnywhereDrawsOnTheWholePicture) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Box);
  session.script().Keys("\x1b");
  session.script().Move(200, 60);
  DragThrough(session, {{10, 150}, {40, 190}});
  // This drag runs from right to left and passes over the canvas on the way. Its box must span
  // from the press at (300, 190) to the release at (30, 195), with nothing left from (40, 100).
  session.script().Press(300, 190).Press(40, 100).Move(30, 195);
  session.Rest();
  session.Run();
  ASSERT_EQ(session.editor().ViewFlag, View::Full);
  // The comparison covers all 320 by 200 pixels, since both boxes lie below the canvas, whose last
  // row is 134.
  EXPECT_EQ(PixelsOf(session.screen(), kInk, 0, 0, 319, 199), [] {
    Screen s;
    s.EnterGraphicsScreen();
    s.DrawBox(10, 150, 40, 190, kInk);
    s.DrawBox(300, 190, 30, 195, kInk);
    return PixelsOf(s, kInk, 0, 0, 319, 199);
  }());
}

TEST(Shapes, APressOffTheCanvasInTheWindowedViewStartsNoDrag) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Line);
  // Held from off the canvas onto it: the drag starts at the first pass over the canvas.
  session.script().Press(45, 60).Press(150, 60).Move(150, 60);
  session.Rest();
  session.Run();
  EXPECT_EQ(PixelsOf(session.screen(), kInk), ReferenceFigure([](Screen& s) { s.PlotPixel(150, 60, kInk); }));
}

}  // namespace
}  // namespace tintor::testing
