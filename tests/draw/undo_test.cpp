// Undo and Erase Screen: the snapshot files, the confirm box, and the whole picture coming back.
#include <gtest/gtest.h>

#include <algorithm>

#include "format/bsv_format.h"
#include "tests/draw/draw_session.h"

namespace tintor::testing {
namespace {

// One box outside the canvas, drawn in the full view, and one on the canvas.
void DrawInsideAndOutsideTheCanvas(EditorSession& session) {
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Box);
  session.script().Keys("\x1b");
  session.script().Move(200, 60);
  DragThrough(session, {{10, 150}, {40, 190}});
  session.script().Keys("\x1b");
  session.script().Move(200, 60);
  DragThrough(session, {{100, 40}, {150, 80}});
}

PixelSet BothBoxes() {
  Screen s;
  s.EnterGraphicsScreen();
  s.DrawBox(10, 150, 40, 190, kInk);
  s.DrawBox(100, 40, 150, 80, kInk);
  return PixelsOf(s, kInk, 0, 0, 319, 199);
}

// Any tool, then Esc: the full view shows the whole picture.
void ShowTheWholePicture(EditorSession& session) {
  StartTool(session, Tool::Line);
  session.script().Keys("\x1b");
  session.script().Move(200, 60);
}

// A picture inside and outside the canvas, erased and brought back.
void EraseThePictureThenUndo(EditorSession& session) {
  DrawInsideAndOutsideTheCanvas(session);
  SwitchTool(session, Tool::EraseScreen);
  Confirm(session);
  StartTool(session, Tool::Undo);
  Confirm(session);
}

TEST(EraseScreen, ClearsTheWholePictureAndKeepsItForTheFullView) {
  EditorSession session;
  DrawInsideAndOutsideTheCanvas(session);
  SwitchTool(session, Tool::EraseScreen);
  Confirm(session);
  session.Rest();
  session.Run();
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
  EXPECT_TRUE(PixelsOf(session.screen(), kInk).empty());
  const std::vector<std::uint8_t> full = session.FileBytes("FULL.BSV");
  ASSERT_EQ(full.size(), 7U + 64004U);
  EXPECT_TRUE(std::all_of(full.begin() + 11, full.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(session.PromptRow(24), "");
  EXPECT_EQ(session.screen().Clip().x1, 0);
}

TEST(Undo, BringsBackTheErasedPictureOutsideTheCanvasToo) {
  EditorSession session;
  EraseThePictureThenUndo(session);
  session.Rest();
  ShowTheWholePicture(session);
  session.Run();
  ASSERT_EQ(session.editor().ViewFlag, View::Full);
  EXPECT_EQ(PixelsOf(session.screen(), kInk, 0, 0, 319, 199), BothBoxes());
}

TEST(Undo, RewritesFullBsvAndLeavesTheWindowedView) {
  EditorSession session;
  EraseThePictureThenUndo(session);
  session.Rest();
  session.Run();
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
  const std::vector<std::uint8_t> full = session.FileBytes("FULL.BSV");
  ASSERT_EQ(full.size(), 7U + 64004U);
  EXPECT_EQ(ScratchPixel(full, 10, 150), kInk);
  EXPECT_EQ(ScratchPixel(full, 40, 190), kInk);
  EXPECT_EQ(ScratchPixel(full, 100, 40), kInk);
  EXPECT_EQ(session.FileBytes("OOPS.BSV").size(), 7U + 64004U);
  EXPECT_EQ(session.FileBytes("OOPSF.BSV").size(), 7U + 64004U);
  // The canvas frame of the windowed view is back.
  EXPECT_EQ(session.screen().Pixel(50, 60), 15);
}

TEST(Undo, AfterACancelledEraseScreenChangesNothing) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Box);
  DragThrough(session, {{100, 40}, {150, 80}});
  SwitchTool(session, Tool::EraseScreen);
  Decline(session);
  StartTool(session, Tool::Undo);
  Confirm(session);
  session.Rest();
  session.Run();
  EXPECT_EQ(PixelsOf(session.screen(), kInk),
            ReferenceFigure([](Screen& s) { s.DrawBox(100, 40, 150, 80, kInk); }));
}

TEST(Undo, TakesAwayWhatWasDrawnSinceTheToolStartedTwiceOver) {
  for (int undos : {1, 2}) {
    EditorSession session;
    PickFromMainLoop(session, kInkCellX, kInkCellY);
    StartTool(session, Tool::Box);
    DragThrough(session, {{100, 40}, {150, 80}});
    SwitchTool(session, Tool::Line);
    DragThrough(session, {{60, 10}, {300, 120}});
    DragThrough(session, {{60, 120}, {300, 10}});
    SwitchTool(session, Tool::Undo);
    Confirm(session);
    if (undos == 2) {
      StartTool(session, Tool::Undo);
      Confirm(session);
    }
    session.Rest();
    session.Run();
    EXPECT_EQ(PixelsOf(session.screen(), kInk),
              ReferenceFigure([](Screen& s) { s.DrawBox(100, 40, 150, 80, kInk); }))
        << undos;
  }
}

TEST(Undo, OnlyALeftClickAfterThePointerCameDownIsAnAnswer) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Box);
  DragThrough(session, {{100, 40}, {150, 80}});
  SwitchTool(session, Tool::Undo);
  // A left click on the canvas before the pointer came down to the panel, and a right click after: neither
  // answers, so the click on the confirm box that follows still restores.
  session.script().Press(150, 60).Move(150, 60);
  session.script().Move(kConfirmX, 130).Press(kBelowCellsX, kBelowCellsY, 2).Move(kBelowCellsX, kBelowCellsY);
  session.script().Press(kConfirmX, kConfirmY).Move(kBelowCellsX, kBelowCellsY);
  session.Rest();
  session.Run();
  EXPECT_TRUE(PixelsOf(session.screen(), kInk).empty());
}

TEST(Undo, RedrawsTheSwatchAndTheSelectorAsTheyAreNow) {
  EditorSession session;
  StartTool(session, Tool::Box);  // the snapshot keeps colour 15 and page 0 in the panel file
  session.script().Press(kInkCellX, kInkCellY).Move(kInkCellX, kInkCellY);
  session.script().Press(55, 170).Move(55, 170);  // page 1
  DragThrough(session, {{100, 40}, {150, 80}});
  SwitchTool(session, Tool::Undo);
  Confirm(session);
  session.Rest();
  session.Run();
  EXPECT_EQ(session.editor().CurrentColour, kInk);
  EXPECT_EQ(session.screen().Pixel(240, 160), kInk);
  EXPECT_EQ(session.screen().Pixel(70, 150), 16);
  EXPECT_TRUE(PixelsOf(session.screen(), kInk).empty());
}

// The canvas as a scratch file holds it: a 268 x 134 block in the whole 64,004-byte buffer.
std::vector<std::uint8_t> CanvasFileOfColour(std::uint8_t colour) {
  std::vector<std::uint8_t> bytes;
  const auto header = EncodeBsvHeader(64004);
  bytes.insert(bytes.end(), header.begin(), header.end());
  bytes.insert(bytes.end(), {0x60, 0x08, 134, 0});  // width word 2144 = 268 x 8, height 134
  bytes.resize(bytes.size() + 268 * 134, colour);
  bytes.resize(7 + 64004, 0);
  return bytes;
}

TEST(Undo, WithoutTheSnapshotFilesReportsFileNotFoundAndRestoresNothing) {
  EditorSession session;
  session.WriteFile("OOPS.BSV", CanvasFileOfColour(9));  // OOPSF.BSV is missing
  StartTool(session, Tool::Undo);
  Confirm(session);
  session.Run();
  EXPECT_TRUE(PromptShows(session, "File  not found."));
  EXPECT_TRUE(PixelsOf(session.screen(), 9).empty());
}

}  // namespace
}  // namespace tintor::testing
