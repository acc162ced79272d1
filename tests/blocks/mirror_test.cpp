// Mirror: rectangles flipped left to right or top to bottom in place, the right button's put-back, the
// direction's canvas and status rules, and the rectangle held inside the picture the view shows.
#include <gtest/gtest.h>

#include "tests/blocks/block_session.h"

namespace tintor::testing {
namespace {

enum class Flip { Columns, Rows };

struct Rect {
  int x1, y1, x2, y2;
};

// The Pattern picture with one rectangle flipped, made here pixel by pixel.
std::vector<std::uint8_t> PatternFlipped(Flip flip, const Rect& r) {
  std::vector<std::uint8_t> picture = PictureOf(Pattern);
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      PictureAt(picture, x, y) =
          flip == Flip::Columns ? Pattern(r.x1 + r.x2 - x, y) : Pattern(x, r.y1 + r.y2 - y);
    }
  }
  return picture;
}

// Mirror started with the direction typed at a right click; the empty text is typed as "" too.
void StartMirror(EditorSession& session, const std::string& mode) {
  AnswerRightClick(session, Tool::Mirror, mode);
}

TEST(Mirror, ARectangleBecomesItsExactMirrorImage) {
  struct Case {
    const char* what;
    const char* mode;
    Rect rect;
    Flip flip;
  };
  const Case cases[] = {
      {"four columns, 101-104", "h", {101, 50, 104, 60}, Flip::Columns},
      {"five columns, 100-104: the middle one stays", "H", {100, 50, 104, 60}, Flip::Columns},
      {"two columns", "x", {200, 10, 201, 12}, Flip::Columns},
      {"rows 10-14: row 12 stays", "v", {120, 10, 140, 14}, Flip::Rows},
      {"four rows", "V", {120, 10, 140, 13}, Flip::Rows},
  };
  for (const Case& c : cases) {
    EditorSession session;
    StartFromPicture(session, Pattern);
    StartMirror(session, c.mode);
    session.script().Drag(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2);
    session.Run();
    EXPECT_EQ(Picture(session), PatternFlipped(c.flip, c.rect)) << c.what;
    EXPECT_EQ(session.editor().MirrorMode, c.mode) << c.what;
  }
}

TEST(Mirror, MirroringTheSameRectangleTwiceRestoresIt) {
  for (const char* mode : {"h", "v"}) {
    EditorSession session;
    StartFromPicture(session, Pattern);
    StartMirror(session, mode);
    session.script().Drag(101, 50, 117, 63).Drag(101, 50, 117, 63);
    session.Run();
    EXPECT_EQ(Picture(session), PictureOf(Pattern)) << mode;
  }
}

// A left click on the cell uses the remembered direction: at first "V".
TEST(Mirror, ALeftClickUsesTheRememberedDirection) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Mirror);
  session.script().Drag(120, 10, 140, 14);
  session.Run();
  EXPECT_EQ(Picture(session), PatternFlipped(Flip::Rows, {120, 10, 140, 14}));
}

TEST(Mirror, TheEmptyAnswerEndsTheToolAtOnce) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  StartMirror(session, "");
  session.script().Drag(101, 50, 117, 63);
  session.Rest(2);
  session.Run();
  EXPECT_EQ(Picture(session), PictureOf(Pattern));
  EXPECT_EQ(session.screen().Pixel(1, 132), 0) << "the main loop cleared the cell";
  EXPECT_FALSE(session.FileExists("OOPS.BSV")) << "no snapshot was taken";
  EXPECT_EQ(session.unbalanced_polls(), 0);
  EXPECT_TRUE(session.mouse().Visible());
}

TEST(Mirror, TheRightButtonPutsBackOnlyTheLatestMirroring) {
  const Rect first{101, 50, 117, 63};
  const Rect second{200, 20, 230, 40};
  EditorSession session;
  StartFromPicture(session, Pattern);
  StartMirror(session, "h");
  session.script().Drag(first.x1, first.y1, first.x2, first.y2);
  session.script().Drag(second.x1, second.y1, second.x2, second.y2);
  session.script().Press(150, 100, 2).Move(150, 100);
  session.script().Press(150, 100, 2).Move(150, 100);
  session.Run();
  EXPECT_EQ(Picture(session), PatternFlipped(Flip::Columns, first))
      << "the second right press changes nothing";
}

// Each direction's canvas: the first row never counts, and VReverse also leaves out column 318. Off its
// canvas VReverse clears the prompt area, HReverse leaves the last status line there.
TEST(Mirror, EachDirectionHasItsOwnCanvas) {
  struct Case {
    const char* mode;
    int x;
    int y;
    const char* last_line;
  };
  const Case cases[] = {
      {"h", 318, 60, " 267  59 HReverse"}, {"v", 318, 60, ""}, {"v", 317, 60, " 266  59 VReverse"},
      {"h", 200, 1, " 149  59 HReverse"},  {"v", 200, 1, ""},  {"h", 200, 2, " 149  1 HReverse"},
  };
  for (const Case& c : cases) {
    EditorSession session;
    StartMirror(session, c.mode);
    session.script().Move(200, 60, 2).Move(c.x, c.y, 2);
    session.Run();
    EXPECT_EQ(session.PromptRow(24), c.last_line) << c.mode << " at " << c.x << "," << c.y;
  }
}

// A press on the first row is not on the canvas: the rectangle starts where the held button first comes
// over the canvas, here at the release, so nothing is mirrored. From the second row it starts at once.
TEST(Mirror, APressOnTheCanvasFirstRowStartsNoRectangle) {
  struct Case {
    int press_y;
    bool mirrored;
  };
  for (const char* mode : {"h", "v"}) {
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
      EditorSession session;
      StartFromPicture(session, Pattern);
      StartMirror(session, mode);
      session.script().Press(100, c.press_y).Press(120, 20).Move(120, 20);
      session.Run();
      const Flip flip = mode[0] == 'h' ? Flip::Columns : Flip::Rows;
      EXPECT_EQ(Picture(session), c.mirrored ? PatternFlipped(flip, {100, 2, 120, 20}) : PictureOf(Pattern))
          << mode << " pressed at row " << c.press_y;
    }
  }
}

// The far corner stays inside the canvas (windowed) or the screen (full view), so the whole rectangle is
// mirrored and no paste can fail on the clip: the pointer past the canvas's last column and row, and the
// driver's last x (319.5, which rounds to 320) in the full view. An anchor on the frame column (x 50.5,
// rounding to 50) starts at the canvas's first column.
TEST(Mirror, TheRectangleIsHeldInsideThePictureTheViewShows) {
  struct Case {
    const char* what;
    bool full_view;
    int anchor_driver_x;
    int anchor_y;
    int far_driver_x;
    int far_y;
    Rect mirrored;
  };
  const Case cases[] = {
      {"past the canvas", false, 600, 120, 639, 160, {300, 120, 318, 134}},
      {"past the screen's edge", true, 600, 180, 639, 199, {300, 180, 319, 199}},
      {"anchored on the frame column", false, 101, 40, 140, 60, {51, 40, 70, 60}},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"h", "v"}) {
      EditorSession session;
      StartFromPicture(session, Pattern);
      StartMirror(session, mode);
      if (c.full_view) SwitchViewWithEsc(session);
      session.script().Mouse(c.anchor_driver_x, c.anchor_y, 1).Mouse(c.far_driver_x, c.far_y, 1);
      session.script().Mouse(c.far_driver_x, c.far_y, 0);
      if (c.full_view) SwitchViewWithEsc(session);
      session.Run();
      const Flip flip = mode[0] == 'h' ? Flip::Columns : Flip::Rows;
      EXPECT_EQ(Picture(session), PatternFlipped(flip, c.mirrored)) << c.what << ", " << mode;
      EXPECT_EQ(session.PromptRow(24).find("Error"), std::string::npos) << c.what << ", " << mode;
    }
  }
}

// A release before the far corner ever followed the pointer points at no rectangle: nothing is mirrored,
// and the tool goes on.
TEST(Mirror, AReleaseBeforeTheFarCornerFollowedMirrorsNothing) {
  struct Case {
    const char* what;
    int release_x;
    int release_y;
  };
  for (const Case& c : {Case{"in place", 100, 50}, Case{"up and left", 90, 40},
                        Case{"right but above", 120, 45}, Case{"below but left", 90, 60}}) {
    EditorSession session;
    StartFromPicture(session, Pattern);
    StartMirror(session, "h");
    session.script().Press(100, 50).Press(c.release_x, c.release_y).Move(c.release_x, c.release_y, 2);
    session.Run();
    EXPECT_EQ(Picture(session), PictureOf(Pattern)) << c.what;
  }
}

TEST(Mirror, MovingLeftOrAboveTheAnchorKeepsTheFarCorner) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  StartMirror(session, "h");
  session.script().Press(100, 50).Press(110, 60).Press(90, 40).Press(130, 45).Move(130, 45);
  session.Run();
  EXPECT_EQ(Picture(session), PatternFlipped(Flip::Columns, {100, 50, 110, 60}));
}

// Several rectangles in one use, one of them in the full view outside the canvas's part of the picture; a
// view switch makes the new view's picture the copy the right button puts back, so the right press
// afterwards takes nothing away.
TEST(Mirror, WorksInTheFullViewAndAViewSwitchReplacesWhatTheRightButtonPutsBack) {
  const Rect outside{5, 150, 20, 160};
  const Rect on_canvas{101, 50, 117, 63};
  EditorSession session;
  StartFromPicture(session, Pattern);
  StartMirror(session, "h");
  session.script().Drag(on_canvas.x1, on_canvas.y1, on_canvas.x2, on_canvas.y2);
  SwitchViewWithEsc(session);
  session.script().Drag(outside.x1, outside.y1, outside.x2, outside.y2);
  SwitchViewWithEsc(session);
  session.script().Press(150, 100, 2).Move(150, 100);
  session.Run();
  std::vector<std::uint8_t> expected = PatternFlipped(Flip::Columns, on_canvas);
  const std::vector<std::uint8_t> outside_flipped = PatternFlipped(Flip::Columns, outside);
  for (int y = outside.y1; y <= outside.y2; ++y) {
    for (int x = outside.x1; x <= outside.x2; ++x)
      PictureAt(expected, x, y) = PictureAt(outside_flipped, x, y);
  }
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
  EXPECT_EQ(Picture(session), expected);
}

// The session ends with the button still held: the display shows the outline, the picture never holds
// it. VReverse keeps the pointer hidden from the anchor on; HReverse shows it between the flashes.
TEST(Mirror, TheOutlineFlickersWhileDragging) {
  struct Case {
    const char* mode;
    bool pointer_visible;
  };
  for (const Case& c : {Case{"h", true}, Case{"v", false}}) {
    EditorSession session;
    StartFromPicture(session, Pattern);
    StartMirror(session, c.mode);
    session.script().Press(100, 50).Press(110, 60, 1, 2);
    session.Run();
    for (int x = 100; x <= 110; ++x) {
      EXPECT_EQ(ShownPixel(session, x, 50), 15) << c.mode << " " << x;
      EXPECT_EQ(ShownPixel(session, x, 60), 15) << c.mode << " " << x;
    }
    EXPECT_EQ(ShownPixel(session, 105, 55), Pattern(105, 55)) << c.mode << ": an outline, not a filled box";
    EXPECT_EQ(Picture(session), PictureOf(Pattern)) << c.mode;
    EXPECT_EQ(session.mouse().Visible(), c.pointer_visible) << c.mode;
  }
}

// Undo takes back every mirroring of the use: the snapshot was taken when the tool started.
TEST(Mirror, UndoTakesBackTheWholeUse) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  StartMirror(session, "h");
  session.script().Drag(101, 50, 117, 63).Drag(200, 20, 230, 40);
  UndoFromTool(session);
  session.Run();
  EXPECT_EQ(Picture(session), PictureOf(Pattern));
}

}  // namespace
}  // namespace tintor::testing
