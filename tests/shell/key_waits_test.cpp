// The waits that read keys alone, the welcome screen and a typed question: a click meanwhile neither
// stops the keys after it nor answers anything, and a request to exit ends the program through the exit
// sequence from them as from everywhere.
#include <gtest/gtest.h>

#include "tests/support/editor_session.h"

namespace tintor::testing {
namespace {

constexpr int kCanvasX = 150, kCanvasY = 60;

// Load, then B, and "ab" typed at "Load:BSV? ".
void StartTypingALoadName(EditorSession& session) {
  session.ClickCell(Tool::Load);
  session.script().Keys("b");
  session.Rest();
  session.script().Keys("ab");
  session.Rest();
}

TEST(KeyWaits, KeysTypedAfterAClickAtAQuestionReachIt) {
  EditorSession session;
  StartTypingALoadName(session);
  session.script().Click(kCanvasX, kCanvasY).Click(kCanvasX, kCanvasY, 2);
  session.script().Keys("cd\r");
  session.Rest(3);
  session.Run();
  EXPECT_EQ(session.editor().FileName, "abcd");
  EXPECT_EQ(session.PromptRow(24), "Load:BSV Append?") << "the click answered nothing";
}

TEST(KeyWaits, TheWelcomeScreenWaitsForAKeyWhateverTheMouseDoes) {
  EditorSession session(EditorSession::Welcome::NoKey);
  session.script().Click(kCanvasX, kCanvasY).Click(kCanvasX, kCanvasY, 2).Press(kCanvasX, kCanvasY, 1, 3);
  session.Rest();
  session.script().Keys("x");
  session.Rest(3);
  session.Run();
  EXPECT_TRUE(session.screen().InGraphicsMode());
  EXPECT_TRUE(session.FileExists("NFULL.BSV"));
  EXPECT_GT(session.main_loop_polls(), 0);
}

TEST(KeyWaits, ARequestToExitRunsTheExitSequenceFromEveryKeyWait) {
  EditorSession at_question;
  StartTypingALoadName(at_question);
  at_question.script().Quit();
  at_question.Rest();
  at_question.Run();
  EXPECT_TRUE(at_question.Ended());
  for (const char* gone : {"FULL.BSV", "NOTFULL.BSV", "NFULL.BSV", "MERGE.TMP"}) {
    EXPECT_FALSE(at_question.FileExists(gone)) << gone;
  }
  EXPECT_FALSE(at_question.screen().InGraphicsMode());

  EditorSession at_welcome(EditorSession::Welcome::NoKey);
  at_welcome.Rest(2);
  at_welcome.script().Quit();
  at_welcome.Rest();
  at_welcome.Run();
  EXPECT_TRUE(at_welcome.Ended());
  EXPECT_FALSE(at_welcome.FileExists("MERGE.TMP"));
  EXPECT_FALSE(at_welcome.FileExists("FULL.BSV")) << "the editor never started";
}

}  // namespace
}  // namespace tintor::testing
