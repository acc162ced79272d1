// One press of the middle button switches the view once, however many polls the press lasts, in every
// loop that switches on it.
#include <gtest/gtest.h>

#include "tests/support/editor_session.h"

namespace tintor::testing {
namespace {

struct Case {
  const char* name;
  Tool tool;
  int clicks_before = 0;  // Fill first asks for its paint and border colours
};

// Starts the tool, answers its questions with clicks on a selector cell, and rests on the canvas.
void StartOnTheCanvas(EditorSession& session, const Case& c) {
  const auto [x, y] = EditorSession::CellCentre(c.tool);
  session.script().Press(x, y).Move(x, y, 2);
  for (int i = 0; i < c.clicks_before; ++i) session.script().Press(108, 150).Move(108, 150);
  session.script().Move(150, 60, 2);
}

class MiddlePress : public ::testing::TestWithParam<Case> {};

TEST_P(MiddlePress, SwitchesTheViewOncePerPress) {
  EditorSession session;
  StartOnTheCanvas(session, GetParam());
  session.script().Press(150, 60, 4, 7).Move(150, 60, 3);
  session.Run();
  EXPECT_EQ(session.editor().ViewFlag, View::Full) << "a press held for seven polls";

  EditorSession twice;
  StartOnTheCanvas(twice, GetParam());
  twice.script().Press(150, 60, 4, 7).Move(150, 60, 3).Press(150, 60, 4, 2).Move(150, 60, 3);
  twice.Run();
  EXPECT_EQ(twice.editor().ViewFlag, View::Windowed) << "two presses";
}

INSTANTIATE_TEST_SUITE_P(Loops, MiddlePress,
                         ::testing::Values(Case{"ToolLoop", Tool::Box}, Case{"Fill", Tool::Fill, 2},
                                           Case{"CutAndPaste", Tool::CutAndPaste}, Case{"Zoom", Tool::Zoom}),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           return param_info.param.name;
                         });

}  // namespace
}  // namespace tintor::testing
