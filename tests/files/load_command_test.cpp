// The Load command: the kind key, the BSV name and its two questions, where and how the block lands, and
// the errors, which leave the picture as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/files/picture_fixtures.h"

namespace tintor::testing {
namespace {

// Over a 10 x 10 block this runs from 100 at (0, 0) to 199 at (9, 9), a different value for each
// pixel, so a block that lands shifted, transposed or cut cannot pass for the right one.
std::uint8_t Block(int x, int y) {
  return static_cast<std::uint8_t>(100 + x + 10 * y);
}

// The Pattern picture with the 10 x 10 Block combined into it at (left, top).
std::vector<std::uint8_t> PatternWithBlock(int left, int top, bool xor_combined) {
  std::vector<std::uint8_t> picture = PictureOf(Pattern);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // A reference, so the assignment below changes the picture itself. The block must fit inside
      // the 320 columns from left: the index is linear, and a block that stuck out would run on
      // into the next row.
      std::uint8_t& pixel = picture[static_cast<std::size_t>((top + y) * 320 + left + x)];
      pixel = xor_combined ? static_cast<std::uint8_t>(pixel ^ Block(x, y)) : Block(x, y);
    }
  }
  return picture;
}

// One pair of answers and what must follow from them: append decides between replacing and XOR,
// in_box decides the corner (left, top) where the block's first pixel lands.
struct PlacementCase {
  char append;
  char in_box;
  int left, top;
  bool xor_combined;
};

TEST(LoadCommand, AppendAndInBoxChooseHowAndWhereTheBlockLands) {
  // Only y or Y counts as yes. The x in the first row is neither letter and places the block at
  // (0, 0) just as n does, while y moves it to (51, 1).
  const PlacementCase cases[] = {
      {'n', 'x', 0, 0, false},
      {'N', 'Y', 51, 1, false},
      {'y', 'n', 0, 0, true},
      {'Y', 'y', 51, 1, true},
  };
  for (const PlacementCase& c : cases) {
    EditorSession session;
    session.WriteFile("BLK.BSV", BsvFile(10, 10, Block));
    StartFromPicture(session, Pattern);
    ScriptLoad(session, "blk", c.append, c.in_box);
    session.Run();
    const std::string what = std::string("append ") + c.append + ", in box " + c.in_box;
    EXPECT_EQ(Picture(session), PatternWithBlock(c.left, c.top, c.xor_combined)) << what;
    EXPECT_EQ(session.editor().ViewFlag, View::Windowed) << what;
    EXPECT_EQ(session.screen().Clip().x2, 319) << what;
    EXPECT_EQ(session.unbalanced_polls(), 0) << what;
    if (!c.xor_combined) {
      EXPECT_EQ(session.PromptRow(24), "") << what;
      EXPECT_EQ(session.PromptRow(25), "") << what;
    }
  }
}

TEST(LoadCommand, AnXorLoadTwiceRestoresThePicture) {
  EditorSession session;
  session.WriteFile("BLK.BSV", BsvFile(10, 10, Block));
  StartFromPicture(session, Pattern);
  // Both loads are scripted before the session runs. XOR with the same value undoes itself: a
  // pixel of 5 becomes 5 ^ 100 = 97 after the first load, and 97 ^ 100 = 5 after the second.
  ScriptLoad(session, "blk", 'y', 'n');
  ScriptLoad(session, "blk", 'y', 'n');
  session.Run();
  EXPECT_EQ(Picture(session), PictureOf(Pattern));
}

TEST(LoadCommand, AWholePictureBlockReplacesThePicture) {
  EditorSession session;
  // No load is scripted here because StartFromPicture already brings in the whole picture through
  // the command, and that load is the one under test.
  StartFromPicture(session, Pattern);
  session.Run();
  EXPECT_EQ(Picture(session), PictureOf(Pattern));
  // The panels are back around the canvas: the frame, and the tool cells with their borders.
  EXPECT_EQ(session.screen().Pixel(50, 60), 15);
  EXPECT_EQ(session.screen().Pixel(0, 60), 15);
}

TEST(LoadCommand, ANameWithADotIsUsedAsTyped) {
  EditorSession session;
  session.WriteFile("PIC.DAT", BsvFile(2, 2, [](int, int) { return 7; }));
  session.WriteFile("PIC.BSV", BsvFile(2, 2, [](int, int) { return 9; }));
  ScriptLoad(session, "pic.dat", 'n', 'y');
  session.Run();
  // The two files differ only in colour, so the pixel at the box's corner tells which one was
  // read: 7 for PIC.DAT, 9 for PIC.BSV.
  EXPECT_EQ(session.screen().Pixel(51, 1), 7);
  EXPECT_EQ(session.editor().FileName, "pic.dat");

  // The counterpart with the same two files: without a dot the name gets the BSV extension, so the
  // 9 must appear.
  EditorSession plain;
  plain.WriteFile("PIC.DAT", BsvFile(2, 2, [](int, int) { return 7; }));
  plain.WriteFile("PIC.BSV", BsvFile(2, 2, [](int, int) { return 9; }));
  ScriptLoad(plain, "pic", 'n', 'y');
  plain.Run();
  EXPECT_EQ(plain.screen().Pixel(51, 1), 9);
}

TEST(LoadCommand, TheKindKeyChoosesTheQuestion) {
  struct Case {
    std::string key;
    const char* row_25;
  };
  // Only p and g, in either case, lead to their own question; every other key here falls through
  // to BSV. The F1 string needs its explicit length, since its first byte is zero and would
  // otherwise end it.
  const Case cases[] = {{"b", "Load:BSV?"},     {"x", "Load:BSV?"},
                        {"\r", "Load:BSV?"},    {std::string("\0;", 2), "Load:BSV?"},  // F1, an extended key
                        {"7", "Load:BSV?"},     {"p", "Load:Palette?"},
                        {"P", "Load:Palette?"}, {"g", "Load:GIF?"},
                        {"G", "Load:GIF?"}};
  for (const Case& c : cases) {
    EditorSession session;
    session.ClickCell(Tool::Load);
    Type(session, c.key);
    session.Run();
    EXPECT_EQ(session.PromptRow(24), "Load (B)SV, (G)IF, or (P)alette?") << c.row_25;
    EXPECT_EQ(session.PromptRow(25), c.row_25);
  }
}

// A left press while a key is awaited cancels the command; a right press does not.
TEST(LoadCommand, ALeftPressCancelsAnyKeyWaitARightPressDoesNot) {
  // Each entry types up to one of the three key waits: the kind, the append question and the
  // in-box question. The entry of keys_after at the same index completes it to the full
  // "bblk\rnn", so a press that does not cancel ends in a plain load at (0, 0).
  const std::vector<std::string> keys_before = {"", "bblk\r", "bblk\rn"};
  const std::vector<std::string> keys_after = {"bblk\rnn", "nn", "n"};
  for (std::size_t wait = 0; wait < keys_before.size(); ++wait) {
    for (int buttons : {1, 2}) {
      EditorSession session;
      session.WriteFile("BLK.BSV", BsvFile(10, 10, Block));
      StartFromPicture(session, Pattern);
      session.ClickCell(Tool::Load);
      if (!keys_before[wait].empty()) Type(session, keys_before[wait]);
      session.script().Press(kIdleX, kIdleY, buttons, 2).Move(kIdleX, kIdleY);
      // These keys are typed after a cancel too; they then reach the editor outside the command
      // and must leave the picture alone.
      Type(session, keys_after[wait]);
      session.Run();
      const bool cancelled = buttons == 1;
      EXPECT_EQ(Picture(session), cancelled ? PictureOf(Pattern) : PatternWithBlock(0, 0, false))
          << "wait " << wait << ", buttons " << buttons;
      EXPECT_EQ(session.PromptRow(24), "") << "wait " << wait << ", buttons " << buttons;
      EXPECT_EQ(session.screen().Clip().x1, 0) << "wait " << wait << ", buttons " << buttons;
    }
  }
}

TEST(LoadCommand, AnEmptyNameCancelsWithoutMoreQuestions) {
  EditorSession session;
  session.ClickCell(Tool::Load);
  // The Enter straight after the kind key is the empty name. No answers follow it, so a further
  // question would still be waiting on the prompt rows when they are checked.
  Type(session, "b\r");
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "");
  EXPECT_EQ(session.PromptRow(25), "");
  EXPECT_EQ(session.screen().Clip().x1, 0);
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
}

// The append answer is n throughout, so only in_box varies. The messages show the typed name in
// capitals.
struct ErrorCase {
  const char* what;
  const char* name;
  char in_box;
  const char* message;
};

// The screen of a session that loaded the Pattern picture and went back to the main loop.
std::vector<std::uint8_t> ScreenAfterLoadingPattern() {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.Run();
  // The pixels are copied into a vector because the session that owns the screen is gone once the
  // function returns.
  const auto pixels = session.screen().Pixels();
  return {pixels.begin(), pixels.end()};
}

// Every failure comes before anything is drawn; the error handler's own switch back brings the windowed
// view with the panels and the picture as they were.
TEST(LoadCommand, FailuresLeaveThePictureAsItWas) {
  const ErrorCase cases[] = {
      {"missing file", "pic", 'n', "File PIC not found."},
      {"refused name", "bad*name", 'n', "BAD*NAME is an illegal filename."},
      {"file shorter than its header says", "short", 'n', "Error Number 54 - Command Cancelled."},
      {"whole-screen block in the box", "whole", 'y', "Error Number 5 - Command Cancelled."},
  };
  const std::vector<std::uint8_t> expected_screen = ScreenAfterLoadingPattern();
  for (const ErrorCase& c : cases) {
    // Each failure is played twice: first with the message left waiting, so that its text can be
    // read, then with a key that dismisses it, so that the screen afterwards can be compared.
    for (bool acknowledged : {false, true}) {
      EditorSession session;
      std::vector<std::uint8_t> short_file = BsvFile(10, 10, Block);
      // The 57 bytes left are fewer than the 100 pixels of the block, so reading stops inside the
      // data although the header is intact.
      short_file.resize(7 + 50);
      session.WriteFile("SHORT.BSV", short_file);
      // Placed at (51, 1), a 320 x 200 block would reach column 370 and row 200, past the last
      // column 319 and the last row 199.
      session.WriteFile("WHOLE.BSV", BsvFile(320, 200, [](int, int) { return 1; }));
      StartFromPicture(session, Pattern);
      ScriptLoad(session, c.name, 'n', c.in_box);
      if (acknowledged) {
        Type(session, "k");
      }
      session.Run();
      EXPECT_EQ(session.editor().ViewFlag, View::Windowed) << c.what;
      EXPECT_EQ(Picture(session), PictureOf(Pattern)) << c.what;
      if (!acknowledged) {
        EXPECT_EQ(session.PromptRow(24), c.message) << c.what;
        // The message still covers part of the screen here, so the whole-screen comparison below
        // applies only once it has been dismissed.
        continue;
      }
      const auto pixels = session.screen().Pixels();
      // Unlike the picture check above, this takes in the panels and prompt rows too, so leftovers
      // of the message would show.
      EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected_screen.begin())) << c.what;
      EXPECT_EQ(session.unbalanced_polls(), 0) << c.what;
    }
  }
}

}  // namespace
}  // namespace tintor::testing
