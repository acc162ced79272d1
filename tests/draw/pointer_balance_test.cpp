// Every tool gives the pointer back to the main loop shown exactly once, whichever way it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

  ExpectBalancedBackInTheMainLoop(session, 15);
}

// Every tool on the panel, found by its cell, so a tool put in a cell joins the probe by itself.
std::vector<Tool> ToolsOnThePanel() {
  std::vector<Tool> tools;
  for (const int x : {9, 28}) {
    for (int y = 1; y < 149; ++y) {
      const std::optional<Tool> tool = CellAt(x, y);
      if (tool && (tools.empty() || tools.back() != *tool)) tools.push_back(*tool);
    }
  }
  return tools;
}

// A way back to the main loop from anywhere a tool can stand: Enter for a question (an empty answer
// cancels; a second one for the question after a choice), a key for an error message, and two left clicks
// below the cells, which end a tool's loop, decline a confirmation, cancel a one-key question and close the
// size picker before they end the Draw tool it starts. Then Exit, which ends the program only from the
// main loop.
void WayBackAndExit(EditorSession& session) {
  session.script().Keys("\r\r");
  session.Rest();
  session.script().Click(kBelowCellsX, kBelowCellsY).Click(kBelowCellsX, kBelowCellsY);
  session.Rest();
  session.ClickCell(Tool::Exit, 1, 2);
  session.Rest(3);
}

struct CellCase {
  Tool tool = Tool::Exit;
  int buttons = 1;
  std::string Name() const {
    return "cell " + std::to_string(static_cast<int>(tool)) + (buttons == 1 ? ", left" : ", right");
  }
};

std::vector<CellCase> EveryCellWithEitherButton() {
  std::vector<CellCase> cases;
  for (const Tool tool : ToolsOnThePanel()) {
    for (const int buttons : {1, 2}) cases.push_back({tool, buttons});
  }
  return cases;
}

void ExpectPointerBalanced(EditorSession& session, const CellCase& cell) {
  EXPECT_TRUE(session.Ended()) << cell.Name() << ": the main loop was not reached again";
  EXPECT_EQ(session.unbalanced_polls(), 0) << cell.Name();
}

TEST(PointerBalance, EveryCellWithEitherButtonGivesThePointerBackShownOnce) {
  ASSERT_EQ(ToolsOnThePanel().size(), 16U);
  for (const CellCase& cell : EveryCellWithEitherButton()) {
    EditorSession session;
    session.ClickCell(cell.tool, cell.buttons);
    WayBackAndExit(session);
    session.Run();
    ExpectPointerBalanced(session, cell);
  }
}

TEST(PointerBalance, EveryCellGivesThePointerBackWhenItsCommandFails) {
  // OOPS.BSV cannot be written where a directory stands, so every tool that takes an undo snapshot fails
  // at its start (and Undo at its load): the error handler's way back.
  for (const CellCase& cell : EveryCellWithEitherButton()) {
    EditorSession session;
    std::filesystem::create_directory(session.dir() / "OOPS.BSV");
    session.ClickCell(cell.tool, cell.buttons);
    WayBackAndExit(session);
    session.Run();
    ExpectPointerBalanced(session, cell);
  }
}

}  // namespace
}  // namespace tintor::testing
