// Cut & Paste: the cut block, its flash where it would land, the stamps with each PutAction, the right
// button's put-back, the valid positions in both views, and the stamp only where the block fits.
#include <gtest/gtest.h>

#include <optional>

#include "tests/blocks/block_session.h"

namespace tintor::testing {
namespace {

// The block cut in most sessions: 10 x 10 pixels of the Pattern picture from (100, 50).
constexpr int kCutX = 100, kCutY = 50, kCutSize = 10;

enum class Stamp { Pset, Preset, And, Or, Xor };

std::uint8_t Combined(Stamp stamp, std::uint8_t block, std::uint8_t screen) {
  switch (stamp) {
    case Stamp::Pset:
      return block;
    case Stamp::Preset:
      return static_cast<std::uint8_t>(255 - block);
    case Stamp::And:
      return screen & block;
    case Stamp::Or:
      return screen | block;
    case Stamp::Xor:
      return screen ^ block;
  }
  return screen;
}

// The Pattern picture with the cut block stamped at (x, y), made here pixel by pixel.
std::vector<std::uint8_t> PatternStamped(Stamp stamp, int x, int y) {
  std::vector<std::uint8_t> picture = PictureOf(Pattern);
  for (int j = 0; j < kCutSize; ++j) {
    for (int i = 0; i < kCutSize; ++i) {
      std::uint8_t& pixel = PictureAt(picture, x + i, y + j);
      pixel = Combined(stamp, Pattern(kCutX + i, kCutY + j), pixel);
    }
  }
  return picture;
}

void CutTheBlock(EditorSession& session) {
  session.script().Drag(kCutX, kCutY, kCutX + kCutSize - 1, kCutY + kCutSize - 1);
}

// Cut & Paste from a Pattern picture, with PasteMode typed at a right click, and the block cut.
void StartWithBlock(EditorSession& session, const std::string& mode) {
  StartFromPicture(session, Pattern);
  AnswerRightClick(session, Tool::CutAndPaste, mode);
  CutTheBlock(session);
}

TEST(CutAndPaste, PasteModeNamesTheStampsAction) {
  struct Case {
    const char* mode;
    std::optional<Stamp> stamp;
  };
  const Case cases[] = {
      {"P", Stamp::Pset}, {"p", Stamp::Pset},   {"x", Stamp::Xor},     {"a", Stamp::And},
      {"o", Stamp::Or},   {"R", Stamp::Preset}, {"xor", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EditorSession session;
    StartWithBlock(session, c.mode);
    ClickAt(session, 200, 80);
    session.Run();
    EXPECT_EQ(Picture(session), c.stamp ? PatternStamped(*c.stamp, 200, 80) : PictureOf(Pattern))
        << "\"" << c.mode << "\"";
    EXPECT_EQ(session.PromptRow(24).find("Error"), std::string::npos) << c.mode;
  }
}

TEST(CutAndPaste, ALeftClickOnTheCellStampsWithTheRememberedMode) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::CutAndPaste);
  CutTheBlock(session);
  ClickAt(session, 200, 80);
  session.Run();
  EXPECT_EQ(Picture(session), PatternStamped(Stamp::Pset, 200, 80));
}

TEST(CutAndPaste, AnXorStampTwiceAtOnePlaceRestoresThePicture) {
  EditorSession session;
  StartWithBlock(session, "x");
  ClickAt(session, 200, 80);
  ClickAt(session, 200, 80);
  session.Run();
  EXPECT_EQ(Picture(session), PictureOf(Pattern));
}

// Hovering: the block flashes under the pointer (XOR twice, the display shows the first), the picture
// is unchanged and the pointer is hidden while the block stands in for it; also when PasteMode names no
// action.
TEST(CutAndPaste, TheBlockFlashesWhereItWouldLand) {
  for (const char* mode : {"p", "xor"}) {
    EditorSession session;
    StartWithBlock(session, mode);
    session.script().Move(200, 80, 2);
    session.Run();
    for (int j = 0; j < kCutSize; ++j) {
      for (int i = 0; i < kCutSize; ++i) {
        ASSERT_EQ(ShownPixel(session, 200 + i, 80 + j),
                  Pattern(200 + i, 80 + j) ^ Pattern(kCutX + i, kCutY + j))
            << mode << " " << i << "," << j;
      }
    }
    EXPECT_EQ(Picture(session), PictureOf(Pattern)) << mode;
    EXPECT_FALSE(session.mouse().Visible()) << mode;
  }
}

// Windowed view: the block's bottom-right pixel must stay one short of the canvas's last column and row.
// Full view: one short of the screen's. No lower limits in the full view.
TEST(CutAndPaste, WhereTheBlockMayBeStamped) {
  struct Case {
    bool full_view;
    int x;
    int y;
    bool valid;
  };
  const Case cases[] = {
      {false, 308, 80, true},   {false, 309, 80, false}, {false, 200, 124, true},
      {false, 200, 125, false}, {false, 51, 1, true},    {true, 309, 189, true},
      {true, 310, 150, false},  {true, 150, 190, false}, {true, 0, 0, true},
  };
  for (const Case& c : cases) {
    EditorSession session;
    StartWithBlock(session, "p");
    if (c.full_view) MiddleClick(session);
    session.script().Move(c.x, c.y);
    ClickAt(session, c.x, c.y);
    if (c.full_view) MiddleClick(session);
    session.Run();
    EXPECT_EQ(Picture(session), c.valid ? PatternStamped(Stamp::Pset, c.x, c.y) : PictureOf(Pattern))
        << (c.full_view ? "full " : "windowed ") << c.x << "," << c.y;
    EXPECT_EQ(session.PromptRow(24).find("Error"), std::string::npos) << c.x << "," << c.y;
  }
}

// The pointer is hidden while the block stands in for it and shown once it leaves the valid positions.
TEST(CutAndPaste, ThePointerComesBackWhereTheBlockCannotGo) {
  struct Case {
    int x;
    int y;
    bool visible;
  };
  for (const Case& c :
       {Case{200, 80, false}, Case{309, 80, true}, Case{200, 160, true}, Case{45, 60, true}}) {
    EditorSession session;
    StartWithBlock(session, "p");
    session.script().Move(200, 80).Move(c.x, c.y, 2);
    session.Run();
    EXPECT_EQ(session.mouse().Visible(), c.visible) << c.x << "," << c.y;
  }
}

// The stamp lands where the button comes up, and only where the block fits there: a block dragged with the
// button held past the canvas or towards the panels is not stamped, and nothing fails.
TEST(CutAndPaste, TheStampLandsAtTheReleaseOnlyWhereTheBlockFits) {
  struct Case {
    int release_x;
    int release_y;
    bool stamped;
  };
  for (const Case& c :
       {Case{220, 90, true}, Case{315, 80, false}, Case{200, 130, false}, Case{45, 80, false}}) {
    EditorSession session;
    StartWithBlock(session, "p");
    session.script().Press(200, 80).Press(c.release_x, c.release_y).Move(c.release_x, c.release_y);
    session.script().Move(200, 100);
    session.Run();
    EXPECT_EQ(Picture(session),
              c.stamped ? PatternStamped(Stamp::Pset, c.release_x, c.release_y) : PictureOf(Pattern))
        << c.release_x << "," << c.release_y;
    EXPECT_EQ(session.PromptRow(24).find("Error"), std::string::npos) << c.release_x << "," << c.release_y;
  }
}

TEST(CutAndPaste, TheRightButtonTakesAwayOnlyTheLastStamp) {
  EditorSession session;
  StartWithBlock(session, "p");
  ClickAt(session, 200, 80);
  ClickAt(session, 250, 20);
  session.script().Press(150, 110, 2).Move(150, 110);
  session.script().Press(150, 110, 2).Move(150, 110);
  session.Run();
  EXPECT_EQ(Picture(session), PatternStamped(Stamp::Pset, 200, 80));
}

// A right press right of the panel column first takes the last stamp away, then ends the tool; on the
// panel column it only ends the tool.
TEST(CutAndPaste, ARightPressOnThePanelSide) {
  struct Case {
    int x;
    bool stamp_taken_away;
  };
  for (const Case& c : {Case{30, true}, Case{10, false}}) {
    EditorSession session;
    StartWithBlock(session, "p");
    ClickAt(session, 200, 80);
    session.script().Press(c.x, 100, 2).Move(c.x, 100);
    session.Rest(2);
    session.Run();
    EXPECT_EQ(Picture(session),
              c.stamp_taken_away ? PictureOf(Pattern) : PatternStamped(Stamp::Pset, 200, 80))
        << c.x;
    EXPECT_EQ(session.screen().Pixel(20, 114), 0) << c.x << ": the main loop cleared the cell";
    EXPECT_EQ(session.screen().Clip().x1, 0) << c.x;
    EXPECT_EQ(session.unbalanced_polls(), 0) << c.x;
  }
}

// A press below the canvas, or on the panel column in the first phase, ends the tool too.
TEST(CutAndPaste, APressOnThePanelSideOrBelowTheCanvasEndsTheTool) {
  struct Case {
    const char* what;
    bool block_cut;
    int x;
    int y;
  };
  for (const Case& c : {Case{"first corner awaited, panel column", false, 20, 160},
                        Case{"stamping, below the canvas", true, 150, 160}}) {
    EditorSession session;
    StartFromPicture(session, Pattern);
    session.ClickCell(Tool::CutAndPaste);
    if (c.block_cut) CutTheBlock(session);
    ClickAt(session, c.x, c.y);
    session.Rest(2);
    session.Run();
    EXPECT_EQ(session.screen().Pixel(20, 114), 0) << c.what;
    EXPECT_EQ(session.unbalanced_polls(), 0) << c.what;
  }
}

// A release before the far corner followed the pointer cuts nothing: the tool waits for a first corner
// again, and the next drag cuts the block.
TEST(CutAndPaste, AReleaseBeforeTheFarCornerFollowedGoesBackToTheFirstCorner) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::CutAndPaste);
  session.script().Press(150, 60).Press(140, 40).Move(140, 40);
  CutTheBlock(session);
  ClickAt(session, 200, 80);
  session.Run();
  EXPECT_EQ(Picture(session), PatternStamped(Stamp::Pset, 200, 80));
}

// The cut block takes the screen as it is, beyond the canvas too: dragged down past the canvas, its rows
// hold the canvas frame (row 135, colour 15) and what lies below it.
TEST(CutAndPaste, TheCutBlockReachesBeyondTheCanvas) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::CutAndPaste);
  session.script().Drag(300, 120, 309, 136);
  MiddleClick(session);
  ClickAt(session, 100, 20);
  session.Run();
  ASSERT_EQ(session.editor().ViewFlag, View::Full);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(session.screen().Pixel(100 + i, 20), Pattern(300 + i, 120)) << i;
    EXPECT_EQ(session.screen().Pixel(100 + i, 35), 15) << i << ": the canvas frame's row";
  }
}

// Only the middle button switches the view in this tool; Esc is not read. A switch makes the new view's
// picture the copy the right button puts back.
TEST(CutAndPaste, TheMiddleButtonIsTheOnlyViewSwitch) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::CutAndPaste);
  SwitchViewWithEsc(session);
  CutTheBlock(session);
  SwitchViewWithEsc(session);
  ClickAt(session, 200, 80);
  session.script().Move(200, 100);
  session.Run();
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);

  EditorSession switched;
  StartWithBlock(switched, "p");
  ClickAt(switched, 200, 80);
  MiddleClick(switched, 150, 150);
  switched.script().Press(150, 150, 2).Move(150, 150);
  MiddleClick(switched, 150, 110);
  switched.Run();
  EXPECT_EQ(switched.editor().ViewFlag, View::Windowed);
  EXPECT_EQ(Picture(switched), PatternStamped(Stamp::Pset, 200, 80)) << "the right press after a switch";
}

// Undo takes back every stamp of the use.
TEST(CutAndPaste, UndoTakesBackTheWholeUse) {
  EditorSession session;
  StartWithBlock(session, "p");
  ClickAt(session, 200, 80);
  ClickAt(session, 250, 20);
  UndoFromTool(session);
  session.Run();
  EXPECT_EQ(Picture(session), PictureOf(Pattern));
}

}  // namespace
}  // namespace tintor::testing
