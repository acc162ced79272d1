// Errors: the message, the wait that ends it, and the state the main loop gets back.
#include <gtest/gtest.h>

#include "tests/support/editor_session.h"

namespace tintor::testing {
namespace {

// Undo with no snapshot files on disk fails with "file not found".
void UndoWithoutSnapshot(EditorSession& session) {
  session.ClickCell(Tool::Undo);
  session.script().Move(9, 130).Click(9, 158);
}

TEST(ErrorHandler, ShowsTheMessageAndWaits) {
  EditorSession session;
  UndoWithoutSnapshot(session);
  session.Rest(3);
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "File  not found.");
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
}

TEST(ErrorHandler, RightAndMiddleButtonsDoNotEndTheWait) {
  EditorSession session;
  UndoWithoutSnapshot(session);
  session.script().Press(160, 100, 2, 3).Move(160, 100).Press(160, 100, 4, 3).Press(160, 100, 3, 3);
  session.Rest();
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "File  not found.");
}

TEST(ErrorHandler, ALeftClickOrAKeyEndsTheWait) {
  for (bool with_key : {false, true}) {
    EditorSession session;
    UndoWithoutSnapshot(session);
    session.Rest(2);
    if (with_key) {
      session.script().Keys("x");
      session.Rest(2);
    } else {
      session.script().Click(160, 100);
    }
    session.Rest(3);
    session.Run();
    EXPECT_EQ(session.PromptRow(24), "") << with_key;
    EXPECT_EQ(session.PromptRow(25), "") << with_key;
    EXPECT_EQ(session.screen().Clip().x1, 0) << with_key;
    EXPECT_EQ(session.unbalanced_polls(), 0) << with_key;
    EXPECT_GT(session.main_loop_polls(), 2) << with_key;
    // The highlighted Undo cell is cleared by the main loop.
    EXPECT_EQ(session.screen().Pixel(1, 96), 0) << with_key;
  }
}

TEST(ErrorHandler, TheFailingClickStillHeldDoesNotEndTheWait) {
  EditorSession session;
  session.ClickCell(Tool::Undo);
  session.script().Move(9, 130).Press(9, 158, 1, 20);
  session.Rest(2);
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "File  not found.");
}

}  // namespace
}  // namespace tintor::testing
