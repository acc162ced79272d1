// Every drawing tool gives the pointer back to the main loop shown exactly once, whichever way it ends.
#include <gtest/gtest.h>

#include "tests/draw/draw_session.h"

namespace tintor::testing {
namespace {

void ToggleView(EditorSession& session) {
  session.script().Keys("\x1b");
  session.script().Move(200, 60);
}

TEST(PointerBalance, ASessionThroughEveryDrawingTool) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);

  StartTool(session, Tool::Box);
  DragThrough(session, {{100, 40}, {150, 80}});
  session.script().Press(150, 80, 2).Move(150, 80);
  ToggleView(session);
  DragThrough(session, {{10, 150}, {40, 190}});
  ToggleView(session);

  SwitchTool(session, Tool::Line);
  DragThrough(session, {{60, 10}, {90, 30}});
  session.script().Press(100, 50, 3).Press(150, 60, 3).Move(150, 60);
  SwitchTool(session, Tool::Circle);
  DragThrough(session, {{200, 60}, {220, 70}});
  SwitchTool(session, Tool::Oval);
  DragThrough(session, {{200, 60}, {230, 70}, {45, 70}});

  SwitchTool(session, Tool::Draw);
  DragThrough(session, {{100, 100}, {120, 110}, {45, 110}});
  ToggleView(session);
  DragThrough(session, {{10, 10}, {30, 190}});
  ToggleView(session);
  SwitchTool(session, Tool::Draw, 2);
  session.script().Move(66, 12).Press(66, 12, 2).Move(66, 12).Press(66, 12).Move(66, 12);
  session.script().Press(150, 60).Move(150, 60);

  SwitchTool(session, Tool::Airbrush);
  session.script().Press(150, 60, 1, 3).Move(45, 60);
  ToggleView(session);
  session.script().Press(10, 10).Move(10, 10);
  ToggleView(session);
  SwitchTool(session, Tool::Eraser);
  session.script().Press(150, 60, 1, 3).Move(150, 60);

  SwitchTool(session, Tool::Fill);
  session.script().Press(kInkCellX, kInkCellY).Move(kInkCellX, kInkCellY);
  session.script().Press(kElevenCellX, kElevenCellY).Move(kElevenCellX, kElevenCellY);
  session.script().Press(200, 100).Move(200, 100);
  session.script().Press(kOneCellX, kOneCellY).Move(kOneCellX, kOneCellY);
  ToggleView(session);
  session.script().Press(5, 190).Move(5, 190);
  ToggleView(session);
  session.script().Press(9, 152, 2).Move(9, 152);
  StartTool(session, Tool::Fill);
  session.script().Press(9, 152).Move(9, 152);
  StartTool(session, Tool::Fill);
  session.script().Press(kInkCellX, kInkCellY).Move(kInkCellX, kInkCellY);
  session.script().Press(9, 152, 2).Move(9, 152);

  StartTool(session, Tool::EraseScreen);
  Decline(session);
  StartTool(session, Tool::Undo);
  Confirm(session);
  StartTool(session, Tool::EraseScreen);
  Confirm(session);
  StartTool(session, Tool::Undo);
  Decline(session);
  session.Rest(3);
  session.Run();

  EXPECT_EQ(session.unbalanced_polls(), 0);
  EXPECT_GT(session.main_loop_polls(), 15);
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
  EXPECT_EQ(session.screen().Clip().x1, 0);
  EXPECT_EQ(session.screen().Clip().y1, 0);
  EXPECT_TRUE(session.mouse().Visible());
}

}  // namespace
}  // namespace tintor::testing
