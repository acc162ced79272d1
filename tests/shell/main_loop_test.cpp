// The main loop: which press starts what, the selector from the main loop, and keys typed ahead.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/editor_session.h"

namespace tintor::testing {
namespace {

// One point for the cell hit test and the tool it must find, or none. The x is a double because
// the driver counts two steps to a screen pixel: driver x 1 is 0.5, driver x 38 is 19.0, so
// half-pixel positions do occur.
struct HitCase {
  double px;
  int py;
  std::optional<Tool> tool;
};

// A cell owns only what lies strictly between its borders. Across the column border, 18.5 is still
// Exit, 19.0 is nothing and 19.5 is already Draw, so a single driver position misses. Row borders
// are 19 apart down to y = 95, then 18 apart: 113, 131 and 149.
TEST(MainLoop, CellHitTestsUseStrictBounds) {
  const HitCase cases[] = {
      {0.5, 10, Tool::Exit},                                   // driver x 1
      {0.0, 10, std::nullopt},                                 // x = 0 is a border
      {18.5, 10, Tool::Exit},       {19.0, 10, std::nullopt},  // the column border x = 19
      {19.5, 10, Tool::Draw},       {37.5, 10, Tool::Draw},   {38.0, 10, std::nullopt},
      {9, 0, std::nullopt},  // the top border
      {9, 19, std::nullopt},        {9, 20, Tool::Oval},      {9, 38, std::nullopt},
      {9, 56, Tool::Box},           {9, 57, std::nullopt},    {9, 76, std::nullopt},
      {9, 95, std::nullopt},        {9, 112, Tool::Undo},  // the sixth row ends at 113, not 114
      {9, 113, std::nullopt},       {9, 114, Tool::Airbrush}, {9, 131, std::nullopt},
      {9, 132, Tool::Mirror},       {28, 148, Tool::Zoom},    {28, 149, std::nullopt},  // below the cells
      {28, 120, Tool::CutAndPaste}, {28, 80, Tool::Save},     {28, 60, Tool::Fill},
  };
  for (const HitCase& c : cases) {
    EXPECT_EQ(CellAt(c.px, c.py), c.tool) << c.px << "," << c.py;
  }
}

// Samples one pixel of a cell's edge, which has colour 7 while the cell is lit. The left column
// starts at y = 20, so a lit Exit cell is not seen here.
bool AnyCellHighlighted(const Screen& screen) {
  for (int y : {20, 39, 58, 77, 96, 114, 132}) {
    if (screen.Pixel(1, y) == 7) return true;
  }
  for (int y : {1, 20, 39, 58, 77, 96, 114, 132}) {
    if (screen.Pixel(20, y) == 7) return true;
  }
  return false;
}

// These positions are raw driver coordinates, with x twice the screen pixel: 18 is pixel 9, inside
// the left column, and 38 is pixel 19, the column border.
TEST(MainLoop, PressesThatStartNothing) {
  struct Case {
    const char* what;
    int driver_x;
    int y;
    int buttons;
  };
  const Case cases[] = {
      {"boundary row y = 19", 18, 19, 1},  {"boundary row y = 113", 18, 113, 1},
      {"column border x = 19", 38, 30, 1}, {"both buttons on Box", 18, 45, 3},
      {"middle button on Box", 18, 45, 4}, {"below the cells", 18, 152, 1},
  };
  for (const Case& c : cases) {
    EditorSession session;
    session.script().Mouse(c.driver_x, c.y, c.buttons, 3).Mouse(c.driver_x, c.y, 0, 3);
    session.Run();
    EXPECT_FALSE(AnyCellHighlighted(session.screen())) << c.what;
    EXPECT_FALSE(session.FileExists("OOPS.BSV")) << c.what << ": no tool took a snapshot";
    // The script holds the button for three polls and releases it for three. More than four polls
    // counted by the main loop show that it kept control throughout.
    EXPECT_GT(session.main_loop_polls(), 4) << c.what;
  }
}

TEST(MainLoop, LeftPressHighlightsTheCellAndStartsTheTool) {
  EditorSession session;
  session.ClickCell(Tool::Box).Rest(2);
  session.Run();
  EXPECT_EQ(session.screen().Pixel(1, 39), 7);
  EXPECT_TRUE(session.FileExists("OOPS.BSV"));
}

TEST(MainLoop, ACellPressedForAnyTimeStartsItsTool) {
  // However many polls the press on the cell lasts, the tool is running when the button comes up.
  for (int press_ticks : {1, 2, 3, 4, 9}) {
    EditorSession session;
    session.ClickCell(Tool::Box, 1, press_ticks);
    // The drag needs a press of its own to set the first corner. Both corners in colour 15 show
    // that the press on the cell was neither carried into the box nor left the drag unread.
    session.script().Drag(100, 40, 130, 60);
    session.Rest(2);
    session.Run();
    EXPECT_EQ(session.screen().Pixel(1, 39), 7) << press_ticks;
    EXPECT_EQ(session.screen().Pixel(100, 40), 15) << press_ticks;
    EXPECT_EQ(session.screen().Pixel(130, 60), 15) << press_ticks;
  }
}

TEST(MainLoop, KeysTypedInTheMainLoopWaitForTheNextTool) {
  EditorSession session;
  session.script().Keys("\x1b");
  session.Rest(3);
  session.ClickCell(Tool::Box).Rest(2);
  session.Run();
  // Box's first pass reads the Esc typed while the main loop polled.
  EXPECT_EQ(session.editor().ViewFlag, View::Full);
}

// The strip has two rows of eight colours, with cells 19 pixels apart. On page 0, x = 108 in the
// upper row is the third cell, colour 2; x = 127 in the lower row is the fourth, 8 + 3 = 11.
TEST(MainLoop, ColourPicksFromTheStrip) {
  struct Case {
    int x;
    int y;
    int colour;
  };
  const Case cases[] = {{70, 150, 0},   {108, 150, 2}, {203, 170, 15},
                        {127, 170, 11}, {79, 150, 15},  // a cell divider
                        {100, 163, 15}};                // the strip's middle line
  for (const Case& c : cases) {
    EditorSession session;
    session.script().Click(c.x, c.y);
    session.Rest(2);
    session.Run();
    EXPECT_EQ(session.editor().CurrentColour, c.colour) << c.x << "," << c.y;
    EXPECT_EQ(session.screen().Pixel(240, 160), c.colour) << "swatch";
  }
}

TEST(MainLoop, PageArrowsActOnRelease) {
  struct Case {
    const char* what;
    int press_y;
    int release_y;
    int page;
  };
  const Case cases[] = {
      {"upper arrow from page 0 wraps to 15", 150, 150, 15},
      {"lower arrow", 170, 170, 1},
      {"pressed on the upper arrow, released on the divider", 150, 163, 0},
      {"pressed on the lower arrow, released on the upper", 170, 150, 15},
  };
  for (const Case& c : cases) {
    EditorSession session;
    // The button stays down while the pointer moves from the press to the release position, and
    // only the last step lets it go. The page therefore follows the arrow under the release, not
    // the one first pressed.
    session.script().Press(55, c.press_y, 1, 3).Press(55, c.release_y, 1, 2).Move(55, c.release_y, 2);
    session.Rest(2);
    session.Run();
    EXPECT_EQ(session.editor().PaletteStripPage, c.page) << c.what;
    // The strip's first cell shows the page's first colour, 16 times the page number: 240 on page
    // 15.
    EXPECT_EQ(session.screen().Pixel(70, 150), 16 * c.page) << c.what;
  }
}

// Both wraps in turn: page 0 goes up to 15, then down to 0. The last cell must again show colour
// 15, so the strip was redrawn and not just renumbered.
TEST(MainLoop, LowerArrowFromPage15WrapsToPage0) {
  EditorSession session;
  session.script().Click(55, 150);  // page 15
  session.Rest();
  session.script().Click(55, 170);  // back to page 0
  session.Rest();
  session.Run();
  EXPECT_EQ(session.editor().PaletteStripPage, 0);
  EXPECT_EQ(session.screen().Pixel(203, 170), 15);
}

// Picking a colour and turning the page are handled within the main loop, and neither may stop the
// next cell press from lighting its cell. Turning the page also leaves the picked colour at 2.
TEST(MainLoop, AfterAPickTheNextCellIsStillHighlighted) {
  EditorSession session;
  session.script().Click(108, 150);
  session.script().Click(55, 170);
  session.ClickCell(Tool::Line).Rest(2);
  session.Run();
  EXPECT_EQ(session.editor().CurrentColour, 2);
  EXPECT_EQ(session.editor().PaletteStripPage, 1);
  EXPECT_EQ(session.screen().Pixel(20, 39), 7);
}

TEST(MainLoop, ExitDeletesTheViewFilesAndKeepsTheUndoFiles) {
  EditorSession session;
  session.ClickCell(Tool::Box).Rest(2);  // takes a snapshot
  // Held for two polls: the first ends Box, the second finds the Exit cell in the main loop.
  session.ClickCell(Tool::Exit, 1, 2);
  session.Rest(2);
  session.Run();
  EXPECT_TRUE(session.Ended());
  for (const char* gone : {"FULL.BSV", "NOTFULL.BSV", "NFULL.BSV", "MERGE.TMP"}) {
    EXPECT_FALSE(session.FileExists(gone)) << gone;
  }
  // The snapshot taken when Box started wrote these two, and the exit sequence must leave them on
  // disk.
  EXPECT_TRUE(session.FileExists("OOPS.BSV"));
  EXPECT_TRUE(session.FileExists("OOPSF.BSV"));
  EXPECT_FALSE(session.screen().InGraphicsMode());
}

// The merge file is put there before the session runs, so its absence afterwards proves a
// deletion. With no tool running, the main loop sees the press itself and one poll is enough,
// unlike an exit from Box.
TEST(MainLoop, ExitWithTheRightButtonAndALeftoverMergeFile) {
  EditorSession session;
  session.WriteFile("MERGE.TMP", {'P', 'S', 'E', 'T'});
  session.ClickCell(Tool::Exit, 2);
  session.Rest();
  session.Run();
  EXPECT_TRUE(session.Ended());
  EXPECT_FALSE(session.FileExists("MERGE.TMP"));
  EXPECT_FALSE(session.FileExists("OOPS.BSV")) << "Exit takes no snapshot";
}

// A request to exit that arrives while the main loop is idle must take the same way out as the
// Exit cell, removing the view file as well as ending the session.
TEST(MainLoop, QuitRunsTheExitSequence) {
  EditorSession session;
  session.Rest();
  session.script().Quit();
  session.Rest(2);
  session.Run();
  EXPECT_TRUE(session.Ended());
  EXPECT_FALSE(session.FileExists("FULL.BSV"));
}

}  // namespace
}  // namespace tintor::testing
