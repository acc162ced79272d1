// Zoom: the frame's places, the enlargement and the small copy, editing the cells, the selector while
// editing, and the write-back that changes exactly the edited region of the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/blocks/block_session.h"

namespace tintor::testing {
namespace {

// The region most sessions zoom: its top-left pixel, where the frame is placed with a left click.
constexpr int kX1 = 100, kY1 = 50;
// Colour 4 on the selector's first page; the lower page arrow; the small copy.
constexpr int kFourCellX = 145, kFourCellY = 150;
constexpr int kLowerArrowX = 55, kLowerArrowY = 170;
constexpr int kSmallCopyX = 60, kSmallCopyY = 10;

// Zoom started from a Pattern picture, with the frame placed at (kX1, kY1).
void ZoomIntoPattern(EditorSession& session) {
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Zoom);
  ClickAt(session, kX1, kY1);
}

void EndTheEdit(EditorSession& session) {
  ClickAt(session, kSmallCopyX, kSmallCopyY);
  session.script().Move(200, 100, 2);
}

// Windowed view: the region must lie inside the canvas (x 51-290, y 1-116 for its top-left pixel); the
// driver's x 101 is x 50.5, which rounds to the frame's column. Full view: on the screen.
TEST(Zoom, WhereTheFrameShowsAndIsTaken) {
  struct Case {
    bool full_view;
    int driver_x;
    int y;
    bool fits;
  };
  const Case cases[] = {
      {false, 102, 60, true},  {false, 580, 60, true},   {false, 100, 60, false}, {false, 582, 60, false},
      {false, 101, 60, false}, {false, 581, 60, true},   {false, 200, 1, true},   {false, 200, 116, true},
      {false, 200, 0, false},  {false, 200, 117, false}, {true, 582, 181, true},  {true, 584, 100, false},
      {true, 200, 182, false}, {true, 0, 0, true},
  };
  for (const Case& c : cases) {
    const int x = static_cast<int>(std::nearbyint(c.driver_x / 2.0));  // the frame's column
    EditorSession hover;
    StartFromPicture(hover, Pattern);
    hover.ClickCell(Tool::Zoom);
    if (c.full_view) SwitchViewWithEsc(hover);
    hover.script().Mouse(c.driver_x, c.y, 0, 2);
    hover.Run();
    const bool frame_shown = ShownPixel(hover, x, c.y) == 15 && ShownPixel(hover, x + 28, c.y + 18) == 15;
    EXPECT_EQ(frame_shown, c.fits) << c.driver_x << "," << c.y;
    EXPECT_EQ(hover.mouse().Visible(), !c.fits) << c.driver_x << "," << c.y;
    EXPECT_EQ(Picture(hover), PictureOf(Pattern)) << c.driver_x << "," << c.y;

    EditorSession click;
    StartFromPicture(click, Pattern);
    click.ClickCell(Tool::Zoom);
    if (c.full_view) SwitchViewWithEsc(click);
    click.script().Mouse(c.driver_x, c.y, 1).Mouse(c.driver_x, c.y, 0);
    click.Run();
    EXPECT_EQ(click.FileExists("ZOOM.BSV"), c.fits) << c.driver_x << "," << c.y << ": the region taken";
  }
}

// Esc read in the pass of the click switches the view first; the region must fit the view that is then
// shown, so a place only the full view shows is not taken from the panels of the windowed one.
TEST(Zoom, AClickInThePassOfAViewSwitchMustFitTheNewView) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Zoom);
  SwitchViewWithEsc(session);
  session.script().Keys("\x1b").Press(200, 150).Move(200, 150, 2);
  session.Run();
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
  EXPECT_FALSE(session.FileExists("ZOOM.BSV"));
}

// Every pixel of the region shows as its cell (each cell's last column and row lie under the next cell)
// and at its own size in the small copy; a colour-7 pixel at the region's top-left is the first cell.
TEST(Zoom, TheRegionShowsEnlargedAndAsASmallCopy) {
  const PixelFunction picture = [](int x, int y) -> std::uint8_t {
    return x == kX1 && y == kY1 ? 7 : Pattern(x, y);
  };
  EditorSession session;
  StartFromPicture(session, picture);
  session.ClickCell(Tool::Zoom);
  ClickAt(session, kX1, kY1);
  session.Run();
  const Screen& screen = session.screen();
  EXPECT_EQ(screen.Pixel(51, 1), 7);
  for (int y = 40; y <= 44; ++y) {
    for (int x = 51; x <= 55; ++x) EXPECT_EQ(screen.Pixel(x, y), 7) << x << "," << y;
  }
  for (int i = 0; i < 29; ++i) {
    for (int j = 0; j < 19; ++j) {
      const int colour = picture(kX1 + i, kY1 + j);
      ASSERT_EQ(screen.Pixel(51 + i, 1 + j), colour) << "small copy " << i << "," << j;
      ASSERT_EQ(screen.Pixel(51 + 5 * i + 2, 40 + 5 * j + 2), colour) << "cell " << i << "," << j;
    }
  }
  for (int y = 0; y <= 20; ++y) EXPECT_EQ(screen.Pixel(80, y), 15) << "the small copy's frame";
  for (int y = 39; y <= 134; ++y) EXPECT_EQ(screen.Pixel(196, y), 15) << "the grid's frame";
  for (int x = 50; x <= 196; ++x) EXPECT_EQ(screen.Pixel(x, 39), 15) << "the grid's frame";
  EXPECT_TRUE(session.mouse().Visible());
}

// The press that places the frame lies over the grid once the enlargement is up; however long it is held,
// it paints no cell. The next press does.
TEST(Zoom, ThePressThatPlacesTheFramePaintsNoCell) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Zoom);
  session.script().Press(kX1, kY1, 1, 4).Move(kX1, kY1);
  session.Run();
  for (int i = 0; i < 29; ++i) {
    for (int j = 0; j < 19; ++j) {
      ASSERT_EQ(session.screen().Pixel(51 + i, 1 + j), Pattern(kX1 + i, kY1 + j)) << i << "," << j;
    }
  }
}

// The cell under the rounded pointer; where a row's last pixel row lies under the next row, the lower one.
// Presses in the editing area's margins find no cell and change nothing.
TEST(Zoom, WhichCellAPressEdits) {
  struct Case {
    int driver_x;
    int y;
    std::optional<std::pair<int, int>> cell;
  };
  const Case cases[] = {
      {106, 47, {{0, 1}}},     {106, 45, {{0, 1}}},     {106, 44, {{0, 0}}},     {106, 40, {{0, 0}}},
      {110, 40, {{0, 0}}},     {112, 40, {{1, 0}}},     {390, 134, {{28, 18}}},  {392, 60, std::nullopt},
      {402, 60, std::nullopt}, {101, 60, std::nullopt}, {106, 34, std::nullopt}, {106, 39, std::nullopt},
  };
  for (const Case& c : cases) {
    EditorSession session;
    ZoomIntoPattern(session);
    ClickAt(session, kFourCellX, kFourCellY);
    session.script().Mouse(c.driver_x, c.y, 1).Mouse(c.driver_x, c.y, 0);
    session.Run();
    ASSERT_EQ(session.editor().CurrentColour, 4);
    for (int i = 0; i < 29; ++i) {
      for (int j = 0; j < 19; ++j) {
        const bool edited = c.cell && c.cell->first == i && c.cell->second == j;
        ASSERT_EQ(session.screen().Pixel(51 + i, 1 + j), edited ? 4 : Pattern(kX1 + i, kY1 + j))
            << c.driver_x << "," << c.y << ": small copy " << i << "," << j;
        ASSERT_EQ(session.screen().Pixel(51 + 5 * i + 2, 40 + 5 * j + 2),
                  edited ? 4 : Pattern(kX1 + i, kY1 + j))
            << c.driver_x << "," << c.y << ": cell " << i << "," << j;
      }
    }
  }
}

// A left press at (53, 47) in colour 4 paints the square (51, 45)-(55, 49) and the small-copy pixel (51, 2);
// after the click on the small copy the picture's pixel (x1, y1 + 1) is 4. A right press paints 0,
// whatever the current colour.
TEST(Zoom, AnEditLandsInThePictureAfterTheWriteBack) {
  struct Case {
    int buttons;
    int colour;
  };
  for (const Case& c : {Case{1, 4}, Case{2, 0}}) {
    EditorSession editing;
    ZoomIntoPattern(editing);
    ClickAt(editing, kFourCellX, kFourCellY);
    ClickAt(editing, 53, 47, c.buttons);
    editing.Run();
    for (int y = 45; y <= 49; ++y) {
      for (int x = 51; x <= 55; ++x) EXPECT_EQ(editing.screen().Pixel(x, y), c.colour) << x << "," << y;
    }
    EXPECT_EQ(editing.screen().Pixel(51, 2), c.colour);

    EditorSession written;
    ZoomIntoPattern(written);
    ClickAt(written, kFourCellX, kFourCellY);
    ClickAt(written, 53, 47, c.buttons);
    EndTheEdit(written);
    written.Run();
    std::vector<std::uint8_t> expected = PictureOf(Pattern);
    PictureAt(expected, kX1, kY1 + 1) = static_cast<std::uint8_t>(c.colour);
    EXPECT_EQ(Picture(written), expected) << c.buttons;
  }
}

// A round: edits by clicks and by a held drag, a colour picked and a page turned while editing, then the
// write-back. The picture changes in the edited pixels only; the enlargement, the small copy and their
// frames leave no trace; ZOOM.BSV is gone; the tool shows "Zoom" again and waits for the next frame.
TEST(Zoom, ARoundChangesExactlyTheEditedRegion) {
  EditorSession session;
  ZoomIntoPattern(session);
  ClickAt(session, kFourCellX, kFourCellY);
  session.script().Drag(53, 47, 73, 47);  // cells 0-4 of row 1
  ClickAt(session, kLowerArrowX, kLowerArrowY);
  ClickAt(session, 70, 150);  // colour 16 on the second page
  ClickAt(session, 195, 134);
  ClickAt(session, 100, 100, 2);
  EndTheEdit(session);
  session.Run();
  std::vector<std::uint8_t> expected = PictureOf(Pattern);
  for (int i = 0; i <= 4; ++i) PictureAt(expected, kX1 + i, kY1 + 1) = 4;
  PictureAt(expected, kX1 + 28, kY1 + 18) = 16;
  PictureAt(expected, kX1 + 9, kY1 + 12) = 0;
  EXPECT_EQ(Picture(session), expected);
  EXPECT_FALSE(session.FileExists("ZOOM.BSV"));
  EXPECT_EQ(session.PromptRow(24), "Zoom");
  EXPECT_EQ(session.editor().PaletteStripPage, 1);
  EXPECT_EQ(session.screen().Pixel(240, 160), 16) << "the swatch";
  EXPECT_EQ(session.screen().Pixel(61, 145), 16) << "the selector shows the second page";
  EXPECT_EQ(session.screen().Pixel(20, 132), 7) << "the tool is still running";
  EXPECT_FALSE(session.mouse().Visible()) << "the next frame stands in for the pointer";
}

// After a write-back a press on the panel side ends the tool, and Undo then takes back the last round: the
// picture is as it was before that round, with the rounds before it kept.
TEST(Zoom, UndoAfterTheToolTakesBackItsLastRound) {
  EditorSession session;
  ZoomIntoPattern(session);
  ClickAt(session, 53, 47);
  EndTheEdit(session);
  ClickAt(session, kX1 + 50, kY1);
  ClickAt(session, 53, 47);
  EndTheEdit(session);
  UndoFromTool(session);
  session.Run();
  std::vector<std::uint8_t> expected = PictureOf(Pattern);
  PictureAt(expected, kX1, kY1 + 1) = 15;
  EXPECT_EQ(Picture(session), expected) << "the first round stays, the second is taken back";
  EXPECT_EQ(session.screen().Pixel(20, 132), 0) << "the Zoom cell was cleared";
  EXPECT_EQ(session.unbalanced_polls(), 0);
}

// One round, its region chosen in either view (in the full view across the canvas's edge and outside it),
// then Undo: the picture as it was before the round, inside the canvas and outside it.
TEST(Zoom, UndoTakesBackARoundWhereverItsRegionLay) {
  struct Case {
    bool full_view;
    int x;
    int y;
  };
  for (const Case& c : {Case{false, kX1, kY1}, Case{true, 40, 120}, Case{true, 10, 150}}) {
    EditorSession session;
    StartFromPicture(session, Pattern);
    session.ClickCell(Tool::Zoom);
    if (c.full_view) SwitchViewWithEsc(session);
    ClickAt(session, c.x, c.y);
    for (const int cell_x : {53, 93, 133, 193}) ClickAt(session, cell_x, 47);
    ClickAt(session, 100, 130, 2);
    EndTheEdit(session);
    UndoFromTool(session);
    session.Run();
    EXPECT_EQ(Picture(session), PictureOf(Pattern)) << c.x << "," << c.y;
    EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
  }
}

// Leaving before any round is written back leaves the snapshot of the tool's start: Undo changes nothing.
TEST(Zoom, UndoAfterNoRoundChangesNothing) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Zoom);
  session.script().Move(200, 60, 2);
  UndoFromTool(session);
  session.Run();
  EXPECT_EQ(Picture(session), PictureOf(Pattern));
}

// A region chosen in the full view, outside the canvas's part of the picture: the editing happens in the
// windowed view, and the region goes back to its own place.
TEST(Zoom, ARegionChosenInTheFullView) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Zoom);
  SwitchViewWithEsc(session);
  ClickAt(session, 10, 150);
  ClickAt(session, 53, 47);
  EndTheEdit(session);
  session.Run();
  std::vector<std::uint8_t> expected = PictureOf(Pattern);
  PictureAt(expected, 10, 151) = 15;
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
  EXPECT_EQ(Picture(session), expected);
}

// The palette editor opens from the selector while editing (right button) and gives the editing back when
// it is closed on the swatch.
TEST(Zoom, ThePaletteEditorOpensWhileEditing) {
  EditorSession session;
  ZoomIntoPattern(session);
  ClickAt(session, kFourCellX, kFourCellY, 2);
  session.script().Move(200, 170);
  ClickAt(session, 240, 160);
  ClickAt(session, 53, 47);
  session.Run();
  EXPECT_EQ(session.screen().Pixel(51, 2), 15) << "edited in the current colour after the editor closed";
  EXPECT_EQ(session.editor().CurrentColour, 15) << "a right press opens the editor for the current colour";
}

}  // namespace
}  // namespace tintor::testing
