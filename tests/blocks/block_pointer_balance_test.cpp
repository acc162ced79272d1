// The block tools give the pointer back to the main loop shown exactly once, whichever way they end: from
// each phase, after view switches, clicks at the wrong moment and the colour selector.
#include <gtest/gtest.h>

#include "tests/blocks/block_session.h"

namespace tintor::testing {
namespace {

TEST(BlockToolsPointerBalance, ASessionThroughTheThreeTools) {
  EditorSession session;
  // Mirror: both directions, a right press, the full view, a click that chooses nothing, a colour pick.
  AnswerRightClick(session, Tool::Mirror, "h");
  session.script().Drag(100, 40, 140, 80);
  ClickAt(session, 150, 100, 2);
  SwitchViewWithEsc(session);
  session.script().Drag(10, 150, 40, 190);
  SwitchViewWithEsc(session);
  ClickAt(session, 120, 60);
  ClickAt(session, 108, 150);
  ClickCellFromTool(session, Tool::Mirror, 2);
  Type(session, "v\r");
  session.script().Drag(100, 40, 319, 150);
  ClickCellFromTool(session, Tool::Mirror, 2);
  Type(session, "\r");

  // Cut & Paste: a release that cuts nothing, stamps, the block dragged off and back, a release off the
  // canvas, a right press, view switches in both phases, and the end by a right press beside the panel.
  AnswerRightClick(session, Tool::CutAndPaste, "x");
  ClickAt(session, 150, 60);
  MiddleClick(session);
  MiddleClick(session);
  session.script().Drag(100, 40, 120, 55);
  session.script().Move(200, 80, 2).Move(310, 80, 2).Move(200, 80);
  ClickAt(session, 200, 80);
  session.script().Press(210, 90).Press(315, 90).Move(315, 90);
  ClickAt(session, 150, 100, 2);
  MiddleClick(session, 150, 100);
  ClickAt(session, 300, 190);
  MiddleClick(session, 150, 100);
  session.script().Move(200, 80);
  ClickAt(session, 30, 100, 2);
  session.script().Move(200, 100, 2);
  // Cut & Paste left from its first phase, and from stamping by a press below the canvas.
  session.ClickCell(Tool::CutAndPaste);
  ClickCellFromTool(session, Tool::CutAndPaste);
  session.script().Drag(100, 40, 110, 50);
  session.script().Move(200, 80);
  ClickAt(session, 200, 170);
  session.script().Move(200, 100, 2);

  // Zoom: frames over and off the canvas, a click where the frame does not fit, a colour picked, a round
  // in the windowed view, one in the full view, and the end from the next frame.
  session.ClickCell(Tool::Zoom);
  session.script().Move(100, 50, 2).Move(300, 50, 2).Move(100, 50);
  ClickAt(session, 300, 130);
  ClickAt(session, 108, 150);
  ClickAt(session, 100, 50);
  session.script().Drag(53, 47, 93, 47);
  ClickAt(session, 55, 170);
  ClickAt(session, 203, 170, 2);
  session.script().Move(200, 170);
  ClickAt(session, 240, 160);
  ClickAt(session, 150, 100);
  ClickAt(session, 60, 10);
  SwitchViewWithEsc(session);
  session.script().Move(300, 190, 2);
  ClickAt(session, 10, 150);
  ClickAt(session, 100, 100, 2);
  ClickAt(session, 60, 10);
  session.script().Move(100, 50, 2);
  ClickAt(session, 20, 160);
  session.Rest(3);
  session.Run();

  ExpectBalancedBackInTheMainLoop(session, 15);
  EXPECT_FALSE(session.FileExists("ZOOM.BSV"));
  EXPECT_EQ(session.PromptRow(24).find("Error"), std::string::npos);
}

}  // namespace
}  // namespace tintor::testing
