// The Save command: dragging a rectangle, the BSV file it writes, the names and the format questions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/files/picture_fixtures.h"

namespace tintor::testing {
namespace {

// A BSV file as a QuickBASIC BLOAD sees it, read here without the program's code.
struct SavedBlock {
  std::size_t file_length = 0;
  int data_length = 0;
  int width_word = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

SavedBlock ReadSavedBlock(const std::vector<std::uint8_t>& file) {
  SavedBlock block;
  block.file_length = file.size();
  if (file.size() < 11) return block;
  block.data_length = file[5] | (file[6] << 8);
  block.width_word = file[7] | (file[8] << 8);
  block.height = file[9] | (file[10] << 8);
  block.pixels.assign(file.begin() + 11, file.end());
  return block;
}

std::vector<std::uint8_t> PatternRectangle(int x1, int y1, int x2, int y2) {
  std::vector<std::uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(Pattern(x, y));
  }
  return pixels;
}

// Esc typed ahead: the Save command reads it in its first pass over the canvas and switches to the full view.
void StartSaveInFullView(EditorSession& session) {
  session.script().Keys("\x1b");
  session.ClickCell(Tool::Save);
  session.script().Move(100, 100, 2);
}

TEST(SaveCommand, ASmallRectangleInTheFullViewMakesASeventeenByteFile) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  StartSaveInFullView(session);
  session.script().Press(10, 20).Press(12, 21).Move(12, 21);
  Type(session, "tiny\r");
  session.Run();

  const std::vector<std::uint8_t> file = session.FileBytes("TINY.BSV");
  ASSERT_EQ(file.size(), 17U);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(file[5], 0x0A);  // 10 data bytes
  EXPECT_EQ(file[6], 0x00);
  const std::vector<std::uint8_t> header(file.begin() + 7, file.begin() + 11);
  EXPECT_EQ(header, (std::vector<std::uint8_t>{0x18, 0x00, 0x02, 0x00}));    // 3 x 8 bits wide, 2 rows
  EXPECT_EQ(ReadSavedBlock(file).pixels, PatternRectangle(10, 20, 12, 21));  // row 20 first
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
}

TEST(SaveCommand, ADragInTheWindowedViewSavesJustTheBlockAndLeavesNoOutline) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Save);
  session.script().Drag(100, 50, 109, 59);
  Type(session, "pic\r");
  session.Run();

  const SavedBlock block = ReadSavedBlock(session.FileBytes("PIC.BSV"));
  EXPECT_EQ(block.file_length, 7U + 104U);
  EXPECT_EQ(block.data_length, 104);
  EXPECT_EQ(block.width_word, 80);
  EXPECT_EQ(block.height, 10);
  EXPECT_EQ(block.pixels, PatternRectangle(100, 50, 109, 59));
  EXPECT_EQ(Picture(session), PictureOf(Pattern)) << "the outline must not stay in the picture";
  EXPECT_EQ(session.editor().FileName, "pic");
  EXPECT_EQ(session.editor().SaveKind, "BSV");
}

// The far corner at the right edge: driver x 638 is column 319, driver x 639 (319.5) rounds to 320, one
// column past the picture, and is kept on column 319.
TEST(SaveCommand, TheWholeScreenInTheFullViewIsOneFullSizeBlock) {
  for (int far_driver_x : {638, 639}) {
    EditorSession session;
    StartFromPicture(session, Pattern);
    StartSaveInFullView(session);
    session.script().Mouse(0, 0, 1).Mouse(far_driver_x, 199, 1).Mouse(far_driver_x, 199, 0);
    Type(session, "whole\r");
    session.Run();

    const SavedBlock block = ReadSavedBlock(session.FileBytes("WHOLE.BSV"));
    EXPECT_EQ(block.data_length, 64004) << far_driver_x;
    EXPECT_EQ(block.width_word, 2560) << far_driver_x;
    EXPECT_EQ(block.height, 200) << far_driver_x;
    EXPECT_EQ(block.pixels, PictureOf(Pattern)) << far_driver_x;
  }
}

// The outline is drawn and wiped in the same pass: the display shows it for that frame (the session ends
// while the button is still held), the picture never holds it.
TEST(SaveCommand, TheOutlineIsShownButNeverInThePicture) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Save);
  session.script().Press(100, 50).Press(110, 60);
  session.Run();
  for (int x = 100; x <= 110; ++x) {
    EXPECT_EQ(session.screen().ShownPixels()[static_cast<std::size_t>(50 * 320 + x)], 15) << x;
    EXPECT_EQ(session.screen().Pixel(x, 50), Pattern(x, 50)) << x;
  }
  EXPECT_EQ(session.screen().ShownPixels()[static_cast<std::size_t>(55 * 320 + 105)], Pattern(105, 55))
      << "an outline, not a filled box";
}

TEST(SaveCommand, ANameTheFileSystemRefusesIsReported) {
  EditorSession session;
  session.ClickCell(Tool::Save);
  session.script().Drag(100, 50, 103, 52);
  Type(session, "a?b\r");
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "A?B is an illegal filename.");
}

TEST(SaveCommand, ANameWithoutADotGetsBsv) {
  struct Case {
    const char* typed;
    const char* file;
  };
  for (const Case& c :
       {Case{"PIC", "PIC.BSV"}, Case{"pic", "PIC.BSV"}, Case{"PIC.DAT", "PIC.DAT"}, Case{"A.B.C", "A.B.C"}}) {
    EditorSession session;
    session.ClickCell(Tool::Save);
    session.script().Drag(100, 50, 103, 52);
    Type(session, std::string(c.typed) + "\r");
    session.Run();
    EXPECT_EQ(ReadSavedBlock(session.FileBytes(c.file)).data_length, 4 + 4 * 3) << c.typed;
    EXPECT_EQ(session.editor().FileName, c.typed);
  }
}

// Only the editor's own files are there: the view files, and the undo snapshot of the Draw tool that the
// command goes on with.
TEST(SaveCommand, AnEmptyNameWritesNothing) {
  EditorSession session;
  session.ClickCell(Tool::Save);
  session.script().Drag(100, 50, 103, 52);
  Type(session, "\r");
  session.Run();
  for (const auto& entry : std::filesystem::directory_iterator(session.dir())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "DEFAULT.PAL" || name == "TOOLS.ICO" || name == "FULL.BSV" || name == "NFULL.BSV" ||
                name == "NOTFULL.BSV" || name == "OOPS.BSV" || name == "OOPSF.BSV")
        << name;
  }
  EXPECT_EQ(session.editor().FileName, "");
}

// A press and release that never sets a far corner saves nothing; the command goes on waiting, and the
// next drag is saved.
TEST(SaveCommand, APressWithNoMoveRightAndBelowSavesNothing) {
  struct Case {
    const char* what;
    int release_x;
    int release_y;
  };
  for (const Case& c : {Case{"release in place", 100, 50}, Case{"release up and left", 90, 40},
                        Case{"release right but above", 120, 45}}) {
    EditorSession session;
    session.ClickCell(Tool::Save);
    session.script().Press(100, 50).Press(c.release_x, c.release_y).Move(c.release_x, c.release_y, 3);
    session.script().Drag(200, 80, 204, 83);
    Type(session, "later\r");
    session.Run();
    const SavedBlock block = ReadSavedBlock(session.FileBytes("LATER.BSV"));
    EXPECT_EQ(block.width_word, 5 * 8) << c.what;
    EXPECT_EQ(block.height, 4) << c.what;
    EXPECT_EQ(block.pixels.size(), 20U) << c.what;
  }
}

TEST(SaveCommand, MovingLeftOrAboveTheAnchorKeepsTheFarCorner) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Save);
  session.script().Press(100, 50).Press(110, 60).Press(90, 40).Press(130, 45).Move(130, 45);
  Type(session, "kept\r");
  session.Run();
  EXPECT_EQ(ReadSavedBlock(session.FileBytes("KEPT.BSV")).pixels, PatternRectangle(100, 50, 110, 60));
}

// In the windowed view the far corner must come back over the canvas before a release ends the drag.
TEST(SaveCommand, AReleasePastTheCanvasWaitsForThePointerToComeBack) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Save);
  session.script().Press(100, 50).Press(319, 60).Move(319, 60, 3).Move(200, 140, 3).Move(200, 60);
  Type(session, "back\r");
  session.Run();
  EXPECT_EQ(ReadSavedBlock(session.FileBytes("BACK.BSV")).pixels, PatternRectangle(100, 50, 200, 60));
}

// Driver x 101 is x 50.5, over the canvas, and rounds to 50: the column of the canvas frame, not of the
// picture. The rectangle starts at the canvas's first column.
TEST(SaveCommand, AnAnchorOnTheFrameColumnStartsAtTheCanvas) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Save);
  session.script().Mouse(101, 50, 1).Press(60, 60).Move(60, 60);
  Type(session, "edge\r");
  session.Run();
  const SavedBlock block = ReadSavedBlock(session.FileBytes("EDGE.BSV"));
  EXPECT_EQ(block.width_word, 10 * 8);
  EXPECT_EQ(block.pixels, PatternRectangle(51, 50, 60, 60));
}

TEST(SaveCommand, TheStatusLineNamesTheSaveKind) {
  EditorSession session;
  session.ClickCell(Tool::Save);
  session.script().Mouse(201, 34, 0);
  session.Run();
  EXPECT_EQ(session.PromptRow(24), " 49.5  33 SaveBSV");
}

// Right press, "m": the Remove Black question follows, and later left presses save MRG again without
// questions.
TEST(SaveCommand, TheFormatAnswerMIsRemembered) {
  EditorSession session;
  session.ClickCell(Tool::Save, 2);
  Type(session, "m\rn\r");
  session.script().Drag(100, 50, 103, 52);
  Type(session, "one\r");
  ClickCellFromTool(session, Tool::Save);
  session.script().Drag(100, 50, 103, 52);
  Type(session, "two\r");
  session.script().Mouse(201, 34, 0, 2);
  session.Run();
  EXPECT_TRUE(session.FileExists("ONE.MRG"));
  EXPECT_TRUE(session.FileExists("TWO.MRG"));
  EXPECT_FALSE(session.FileExists("ONE.BSV"));
  EXPECT_EQ(session.editor().SaveFormat, "m");
  EXPECT_EQ(session.editor().RemoveBlack, "n");
  EXPECT_EQ(session.PromptRow(24), " 49.5  33 SaveMRG");
}

// Any answer but B, M or P saves BSV; the word after "Save" stays what it was (MRG from the use before).
TEST(SaveCommand, AnOtherFormatAnswerSavesBsvAndKeepsTheSaveKind) {
  for (const char* answer : {"x", ""}) {
    EditorSession session;
    session.ClickCell(Tool::Save, 2);
    Type(session, "m\r\r");
    session.script().Drag(100, 50, 103, 52);
    Type(session, "first\r");
    ClickCellFromTool(session, Tool::Save, 2);
    Type(session, std::string(answer) + "\r");
    session.script().Mouse(201, 34, 0, 2);
    session.script().Drag(100, 50, 103, 52);
    Type(session, "second\r");
    session.Run();
    EXPECT_TRUE(session.FileExists("FIRST.MRG")) << answer;
    EXPECT_EQ(ReadSavedBlock(session.FileBytes("SECOND.BSV")).data_length, 16) << answer;
    EXPECT_EQ(session.editor().SaveKind, "MRG") << answer;
    EXPECT_EQ(session.editor().SaveFormat, answer);
  }
}

// A press left of the panel's edge ends the command even below the cells, where the main loop finds none.
TEST(SaveCommand, APanelClickEndsTheCommand) {
  EditorSession session;
  session.ClickCell(Tool::Save);
  session.script().Move(100, 50, 2).Click(10, 160);
  session.Rest(3);
  session.Run();
  EXPECT_EQ(session.screen().Clip().x1, 0);
  EXPECT_EQ(session.screen().Pixel(20, 77), 0) << "the main loop clears the Save highlight";
  EXPECT_EQ(session.unbalanced_polls(), 0);
}

}  // namespace
}  // namespace tintor::testing
