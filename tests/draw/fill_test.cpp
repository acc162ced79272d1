// Fill: the paint and border colours picked on screen, the fills, the swatch, and the ways out.
#include <gtest/gtest.h>

#include "tests/draw/draw_session.h"

namespace tintor::testing {
namespace {

// Each test scripts clicks, moves and keys on an editor session, plays them with Run, then
// inspects the screen, the prompt rows and the editor's state. Fill takes its clicks in three
// steps: the paint colour, the border colour, then the places to fill. The order of the scripted
// clicks therefore decides what each one means.
constexpr std::pair<int, int> kInkCell{kInkCellX, kInkCellY};
constexpr std::pair<int, int> kElevenCell{kElevenCellX, kElevenCellY};
// Below the tool cells, on the panel: a press here leaves a tool and starts nothing.
constexpr int kPanelX = 9, kPanelY = 152;

TEST(Fill, ABorderColourEqualToThePaintColourFillsUpToThatColour) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Box);
  DragThrough(session, {{100, 40}, {160, 90}});
  // Box is still running here, so the press has to be held long enough for Box to leave and the
  // main loop to see it.
  SwitchTool(session, Tool::Fill);
  session.script().Press(kInkCellX, kInkCellY).Move(kInkCellX, kInkCellY);
  // The second click on the same cell answers the border question, so paint and border are both
  // kInk.
  session.script().Press(kInkCellX, kInkCellY).Move(kInkCellX, kInkCellY);
  session.script().Press(130, 60).Move(130, 60);
  session.Rest();
  session.Run();
  // Corners 100,40 and 160,90 are inclusive, giving 61 x 51 pixels; the box outline counts too,
  // being already in the ink.
  EXPECT_EQ(PixelsOf(session.screen(), kInk, 100, 40, 160, 90).size(), 61U * 51U);
  EXPECT_EQ(PixelsOf(session.screen(), kInk).size(), 61U * 51U) << "nothing outside the box";
}

TEST(Fill, TheSwatchShowsThePaintColourInAFrameOfTheBorderColour) {
  struct Case {
    const char* what;
    bool pick_in_step_3;
    int paint;
  };
  const Case cases[] = {{"after the border is chosen", false, kInk},
                        {"after a new paint colour is picked while filling", true, 1}};
  for (const Case& c : cases) {
    EditorSession session;
    StartFill(session, kInkCell, kElevenCell);
    // A colour cell clicked in step 3 replaces the paint colour, while the frame keeps border
    // colour 11.
    if (c.pick_in_step_3) session.script().Press(kOneCellX, kOneCellY).Move(kOneCellX, kOneCellY);
    session.Rest();
    session.Run();
    EXPECT_EQ(session.editor().CurrentColour, c.paint) << c.what;
    // The swatch spans 36 x 24 pixels: two full rows of 36, plus two sides of 22 between them. The
    // paint colour fills the 34 x 22 inside.
    EXPECT_EQ(PixelsOf(session.screen(), 11, 225, 152, 260, 175).size(), 2U * 36U + 2U * 22U) << c.what;
    EXPECT_EQ(PixelsOf(session.screen(), c.paint, 226, 153, 259, 174).size(), 34U * 22U) << c.what;
  }
}

TEST(Fill, InTheFullViewAFillSpreadsOverTheWholePicture) {
  EditorSession session;
  StartFill(session, kInkCell, kElevenCell);
  session.script().Keys("\x1b");
  session.script().Move(150, 60);
  // This point lies outside the normal canvas, and with no pixel of border colour 11 to stop it
  // the fill reaches all 320 x 200.
  session.script().Press(10, 190).Move(10, 190);
  session.Rest();
  session.Run();
  ASSERT_EQ(session.editor().ViewFlag, View::Full);
  EXPECT_EQ(PixelsOf(session.screen(), kInk, 0, 0, 319, 199).size(), 320U * 200U);
}

TEST(Fill, TheCanvasTopRowDoesNotCountAndTheStatusShowsPyItself) {
  EditorSession session;
  StartFill(session, kInkCell, kElevenCell);
  session.script().Press(100, 1).Move(100, 1);
  session.script().Move(100, 50);
  session.Run();
  EXPECT_TRUE(PixelsOf(session.screen(), kInk).empty());
  // At 100,50 the status gives x from the canvas's left edge, 100 - 51 = 49, but y as the screen
  // row, 50.
  EXPECT_EQ(session.PromptRow(24), " 49  50 Fill: Choose Area to Fill");
}

TEST(Fill, WaysOutOfEachStep) {
  struct Case {
    const char* what;
    int picks_before;  // 0: in step 1, 1: in step 2, 2: in step 3
    int buttons;
    bool leaves;
  };
  // A right click in step 1 is the one case here that keeps the tool running.
  const Case cases[] = {{"step 1, right click on the panel", 0, 2, false},
                        {"step 1, left click on the panel", 0, 1, true},
                        {"step 2, right click on the panel", 1, 2, true},
                        {"step 2, left click on the panel", 1, 1, true},
                        {"step 3, right click on the panel", 2, 2, true}};
  for (const Case& c : cases) {
    EditorSession session;
    StartTool(session, Tool::Fill);
    for (int pick = 0; pick < c.picks_before; ++pick) {
      session.script().Press(kInkCellX, kInkCellY).Move(kInkCellX, kInkCellY);
    }
    session.script().Press(kPanelX, kPanelY, c.buttons).Move(kPanelX, kPanelY);
    // A pick on colour 11 next: the main loop makes it the current colour and fills the whole swatch.
    session.script().Press(kElevenCellX, kElevenCellY).Move(kElevenCellX, kElevenCellY);
    session.Rest();
    session.Run();
    if (c.leaves) {
      EXPECT_EQ(session.PromptRow(24), "") << c.what;
      EXPECT_EQ(session.PromptRow(25), "") << c.what;
      EXPECT_EQ(session.editor().CurrentColour, 11) << c.what;
      // This is the swatch's corner, part of the frame while Fill runs, so colour 11 here goes
      // with the main loop filling the whole swatch.
      EXPECT_EQ(session.screen().Pixel(225, 152), 11) << c.what;
      EXPECT_EQ(session.screen().Clip().x1, 0) << c.what;
      EXPECT_EQ(session.screen().Clip().y2, 199) << c.what;
    } else {
      // Fill was still in step 1, so it took the click on colour 11 as its paint colour and went
      // on to ask for the border.
      EXPECT_TRUE(PromptShows(session, "Fill: Choose Border Color")) << c.what;
    }
  }
}

}  // namespace
}  // namespace tintor::testing
