// Draw, Airbrush, Eraser and the size picker: strokes, stamps, the spray, the eraser's square, the pointer
// shapes, and where each tool reads Esc.
#include <gtest/gtest.h>

#include "display/frame.h"
#include "editor/pointer_shapes.h"
#include "tests/draw/draw_session.h"

namespace tintor::testing {
namespace {

// The round brush's stamp, as a reference: circles of every radius up to the size, and the box in the middle.
void ReferenceStamp(Screen& s, double x, double y, int size) {
  // One ellipse for each radius from 0 to size, so size 0 is the single centre pixel. Concentric
  // outlines alone need not meet everywhere, which is why a box is laid over the middle for size 2
  // and up.
  for (int r = 0; r <= size; ++r) s.DrawEllipse(x, y, r, kInk);
  // Tested from the largest threshold down, so a size takes the first box that fits: size 8 gets
  // 11 by 9 pixels, sizes 5 and 6 get 7 by 7, size 3 gets 3 by 3, and 0 and 1 get none.
  if (size >= 7) {
    s.FillBox(x - 5, y - 4, x + 5, y + 4, kInk);
  } else if (size >= 5) {
    s.FillBox(x - 3, y - 3, x + 3, y + 3, kInk);
  } else if (size >= 2) {
    s.FillBox(x - 1, y - 1, x + 1, y + 1, kInk);
  }
}

// Cuts across a flat stroke: the canvas rows, 1 to 134, in which column x holds ink. The rows come
// out in ascending order, which Contiguous relies on; a column without ink gives an empty list.
std::vector<int> InkRowsOfColumn(const Screen& screen, int x) {
  std::vector<int> rows;
  for (int y = 1; y <= 134; ++y) {
    if (screen.Pixel(x, y) == kInk) rows.push_back(y);
  }
  return rows;
}

// The same cut for a steep stroke, along one row over the canvas columns 51 to 318, again in
// ascending order.
std::vector<int> InkColumnsOfRow(const Screen& screen, int y) {
  std::vector<int> columns;
  for (int x = 51; x <= 318; ++x) {
    if (screen.Pixel(x, y) == kInk) columns.push_back(x);
  }
  return columns;
}

// Expects ascending values: {57, 58, 59} passes and {57, 59} does not. An empty or one-element
// list passes too, so a caller must check the size as well.
bool Contiguous(const std::vector<int>& values) {
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (values[i] != values[i - 1] + 1) return false;
  }
  return true;
}

// The last point is where the button goes up, yet the reference has a stamp there and a line
// leading to it, so the stroke must run on to the release point. The sets are compared whole, so a
// stray pixel fails as much as a missing one.
TEST(Draw, TheThinnestBrushFollowsThePointerJoinedBetweenPolls) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Draw);
  DragThrough(session, {{100, 50}, {110, 55}, {130, 52}});
  session.Rest();
  session.Run();
  EXPECT_EQ(PixelsOf(session.screen(), kInk), ReferenceFigure([](Screen& s) {
              for (auto [x, y] : {std::pair{100, 50}, {110, 55}, {130, 52}}) s.DrawEllipse(x, y, 0, kInk);
              s.DrawLine(100, 50, 110, 55, kInk);
              s.DrawLine(110, 55, 130, 52, kInk);
            }));
}

// The sizes cover every branch of ReferenceStamp. The button stays down for three passes at one
// point, which must add nothing to a single stamp.
TEST(Draw, AStrokeWithoutMovingLeavesOneStampOfTheBrushSize) {
  for (int size : {0, 1, 3, 5, 6, 8}) {
    EditorSession session;
    PickFromMainLoop(session, kInkCellX, kInkCellY);
    PickBrushSize(session, size);
    session.script().Press(150, 60, 1, 3).Move(150, 60);
    session.Rest();
    session.Run();
    EXPECT_EQ(session.editor().BrushSize, size);
    EXPECT_EQ(PixelsOf(session.screen(), kInk),
              ReferenceFigure([size](Screen& s) { ReferenceStamp(s, 150, 60, size); }))
        << "size " << size;
  }
}

// A brush of radius 3 is 2 * 3 + 1 = 7 pixels wide. The cut is made across the direction of
// travel, a column for the flat stroke and a row for the steep one. It lies 20 pixels from both
// ends, out of reach of stamps that extend 3. Only width and lack of gaps are checked, not the
// band's position.
TEST(Draw, AFastMoveWithBrushSize3LeavesABandSevenPixelsAcross) {
  struct Case {
    const char* what;
    std::pair<int, int> from, to;
    bool flat;
  };
  const Case cases[] = {{"flat: 40 across, 4 down", {100, 60}, {140, 64}, true},
                        {"steep: 4 across, 40 down", {100, 40}, {104, 80}, false}};
  for (const Case& c : cases) {
    EditorSession session;
    PickFromMainLoop(session, kInkCellX, kInkCellY);
    PickBrushSize(session, 3);
    DragThrough(session, {c.from, c.to});
    session.Rest();
    session.Run();
    // Halfway between the two stamps only the join's lines are there.
    const std::vector<int> band =
        c.flat ? InkRowsOfColumn(session.screen(), 120) : InkColumnsOfRow(session.screen(), 60);
    EXPECT_EQ(band.size(), 7U) << c.what;
    EXPECT_TRUE(Contiguous(band)) << c.what;
  }
}

TEST(Draw, CheckerboardPaintsWherePixelAndRowAgreeInEvenness) {
  struct Case {
    const char* what;
    int pattern_size;
    int driver_x;
    int y;
    PixelSet painted;
  };
  // Size 1 at (100, 61) covers 99..101 by 60..62 and keeps the pixels whose x and y are both even
  // or both odd. In the last case the five half positions 98.5 to 102.5 round to the even
  // neighbour, so they fall on just three columns: 98, 100 and 102.
  const Case cases[] = {
      {"size 0 on an even-even pixel", 0, 200, 60, {{100, 60}}},
      {"size 0 on an even-odd pixel paints nothing", 0, 200, 61, {}},
      {"size 1 at (100, 61)", 1, 200, 61, {{100, 60}, {99, 61}, {101, 61}, {100, 62}}},
      // px = 100.5: no X is even, so only the odd rows paint, in the columns the halves round to.
      {"size 2 at an odd mouse x",
       2,
       201,
       61,
       {{98, 59}, {100, 59}, {102, 59}, {98, 61}, {100, 61}, {102, 61}, {98, 63}, {100, 63}, {102, 63}}},
  };
  for (const Case& c : cases) {
    EditorSession session;
    PickFromMainLoop(session, kInkCellX, kInkCellY);
    PickCheckerboard(session, c.pattern_size);
    // Mouse takes the driver's x, two units to a pixel, so that 201 can stand for the half pixel
    // 100.5; Press and Move are given whole pixels.
    session.script().Mouse(c.driver_x, c.y, 1, 3).Mouse(c.driver_x, c.y, 0);
    session.Rest();
    session.Run();
    EXPECT_EQ(session.editor().BrushMode, 1) << c.what;
    EXPECT_EQ(session.editor().PatternSize, c.pattern_size) << c.what;
    EXPECT_EQ(PixelsOf(session.screen(), kInk), c.painted) << c.what;
  }
}

// The box is drawn first because it lies where the picker opens, so the final comparison also
// proves that the picture under the picker came back. The click at (100, 100) is 38 right of and
// 88 below the picker's centre at (62, 12), outside its range; the stroke at (150, 60) then shows
// the size still in use.
TEST(SizePicker, AClickOutsideItsRangeChangesNoSizeAndPutsTheCanvasBack) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Box);
  DragThrough(session, {{55, 5}, {70, 20}});
  SwitchTool(session, Tool::Draw, 2);
  session.script().Press(100, 100).Move(100, 100);
  session.script().Press(150, 60).Move(150, 60);  // Draw runs after the picker
  session.Rest();
  session.Run();
  EXPECT_EQ(session.editor().BrushSize, 0);
  EXPECT_EQ(session.editor().PatternSize, 0);
  EXPECT_EQ(session.editor().BrushMode, 0);
  EXPECT_EQ(PixelsOf(session.screen(), kInk), ReferenceFigure([](Screen& s) {
              s.DrawBox(55, 5, 70, 20, kInk);
              ReferenceStamp(s, 150, 60, 0);
            }));
  // The picker's frame inside the canvas is gone; its lines on the canvas frame stay white.
  EXPECT_EQ(session.screen().Pixel(75, 12), 0);
  EXPECT_EQ(session.screen().Pixel(62, 24), 0);
  EXPECT_EQ(session.screen().Pixel(50, 12), 15);
}

// The size changes with the pointer alone, before any click. Only one circle and the centre dot
// may be white inside the picker, so the circle previewed for the first position, (66, 14), must
// have been taken away again.
TEST(SizePicker, PreviewFollowsThePointerInRange) {
  EditorSession session;
  StartTool(session, Tool::Draw, 2);
  session.script().Move(66, 14).Move(64, 19);
  session.Run();                             // ends with the picker open
  EXPECT_EQ(session.editor().BrushSize, 7);  // dx 2, dy 7
  Screen reference;
  reference.EnterGraphicsScreen();
  reference.DrawEllipse(62, 12, 7, 15);
  reference.PlotPixel(62, 12, 15);
  EXPECT_EQ(PixelsOf(session.screen(), 15, 51, 1, 74, 23), PixelsOf(reference, 15, 51, 1, 74, 23));
}

// A right click inside the picker switches to the checkerboard, so the press that opened it, still
// down for five passes here, must not count as one. The left click at 65 is 3 pixels right of the
// centre at 62, hence size 3.
TEST(SizePicker, TheRightPressThatOpensItDoesNotSwitchTheBrushKind) {
  EditorSession session;
  const auto [x, y] = EditorSession::CellCentre(Tool::Draw);
  session.script().Press(x, y, 2, 5).Move(x, y).Press(65, 12).Move(65, 12);
  session.Rest();
  session.Run();
  EXPECT_EQ(session.editor().BrushMode, 0);
  EXPECT_EQ(session.editor().BrushSize, 3);
}

// Four passes at one point still leave exactly nine pixels, so the offsets are fixed and not
// random: the dot at (153, 66), for one, is 3 right and 6 down.
TEST(Airbrush, LaysTheNineDotsAroundThePointerOnEveryPass) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  StartTool(session, Tool::Airbrush);
  session.script().Press(150, 60, 1, 4).Move(150, 60);
  session.Run();
  EXPECT_EQ(PixelsOf(session.screen(), kInk), (PixelSet{{150, 60},
                                                        {153, 66},
                                                        {143, 55},
                                                        {155, 52},
                                                        {145, 65},
                                                        {150, 64},
                                                        {150, 57},
                                                        {156, 60},
                                                        {144, 60}}));
}

// The pointer marks the square's top left corner, not its centre: from (150, 58) it covers
// 150..154 by 58..62. Only the inked block is compared, since the canvas around it is colour 0
// anyway.
TEST(Eraser, ClearsAFiveByFiveSquareToColourZero) {
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  PickBrushSize(session, 8);
  session.script().Press(150, 60).Move(150, 60);  // a solid block 145..155 x 56..64
  SwitchTool(session, Tool::Eraser);
  session.script().Mouse(301, 58, 1).Mouse(301, 58, 0);  // px 150.5: the square starts at x 150
  session.Rest();
  session.Run();
  PixelSet erased;
  for (int y = 58; y <= 62; ++y) {
    for (int x = 150; x <= 154; ++x) erased.insert({x, y});
  }
  EXPECT_EQ(PixelsOf(session.screen(), 0, 145, 56, 155, 64), erased);
}

// The pointer goes over the canvas first in every case, so the ones ending at x 45, left of the
// canvas edge at 51, also check that the tool's own shape is given up again.
TEST(PointerShapes, AirbrushAndEraserShowTheirShapeOverTheCanvasAndTheCrosshairElsewhere) {
  struct Case {
    Tool tool;
    int x;
    const PointerWithHotSpot* expected;
  };
  const Case cases[] = {{Tool::Airbrush, 150, &SprayPointer()},
                        {Tool::Airbrush, 45, &CrosshairPointer()},
                        {Tool::Eraser, 150, &SquarePointer()},
                        {Tool::Eraser, 45, &CrosshairPointer()}};
  for (const Case& c : cases) {
    EditorSession session;
    StartTool(session, c.tool);
    session.script().Move(150, 60).Move(c.x, 60);
    session.Run();
    const PointerView& view = session.mouse().View();
    EXPECT_EQ(view.hot_x_driver, c.expected->hot_x_driver);
    EXPECT_EQ(view.hot_y, c.expected->hot_y);
    EXPECT_EQ(view.shape.screen_mask, c.expected->shape.screen_mask);
    EXPECT_EQ(view.shape.pointer_mask, c.expected->shape.pointer_mask);
  }
}

// The pointers are white; over a white picture each of their pixels must still be told from it, and the
// pixel under the hot spot is the picture's own where the shape leaves it open (the crosshair's centre).
TEST(PointerShapes, EachPointerShowsOverAWhitePicture) {
  for (const Tool tool : {Tool::Airbrush, Tool::Eraser, Tool::Box}) {
    EditorSession session;
    StartTool(session, tool);
    session.script().Move(150, 60).Move(150, 60);
    session.Run();
    Screen& screen = session.screen();
    screen.FillBox(51, 1, 318, 134, 15);  // white in the default palette
    const PointerView& view = session.mouse().View();
    const RgbImage image = ComposeFrame(Display{&screen, nullptr, &view});
    // Three bytes a pixel, 320 pixels a row: (150, 60) starts at (60 * 320 + 150) * 3 = 58050.
    const auto colour = [&image](int x, int y) {
      const std::size_t at = (static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 3;
      return std::array<int, 3>{image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
    };
    // The hot spot's x is in driver units and is halved to get pixels; its y is already in rows.
    const int left = 150 - view.hot_x_driver / 2;
    const int top = 60 - view.hot_y;
    int pointer_pixels = 0;
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 16; ++column) {
        // The highest bit of a mask row is the leftmost column.
        const int bit = 15 - column;
        // A pointer pixel is white where the screen mask is 0 and the pointer mask is 1; all other
        // combinations are skipped.
        if (((view.shape.screen_mask[row] >> bit) & 1) != 0 ||
            ((view.shape.pointer_mask[row] >> bit) & 1) == 0)
          continue;
        ++pointer_pixels;
        // The picture is white all around, so a black pixel among the neighbours can only come
        // from the pointer's own outline.
        bool dark_beside = false;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            dark_beside |= colour(left + column + dx, top + row + dy) == std::array<int, 3>{0, 0, 0};
          }
        }
        EXPECT_TRUE(dark_beside) << static_cast<int>(tool) << ": pointer pixel " << column << "," << row;
      }
    }
    // Without this, a shape with no white pixels would pass, as the loop would have checked
    // nothing.
    EXPECT_GT(pointer_pixels, 8) << static_cast<int>(tool);
    if (tool == Tool::Box) {
      EXPECT_EQ(colour(150, 60), (std::array<int, 3>{255, 255, 255})) << "the crosshair's open centre";
    }
    EXPECT_EQ(screen.Pixel(150, 60), 15) << "the picture itself is untouched";
  }
}

// The Windowed cases show Draw and Eraser leaving the key unread beside the canvas; their Full
// cases show that it was kept and is acted on once the pointer comes over the canvas. Airbrush and
// Box need no such move.
TEST(EscRules, DrawAndEraserReadEscOnlyOverTheCanvasAirbrushEverywhere) {
  struct Case {
    Tool tool;
    bool then_over_canvas;
    View view;
  };
  const Case cases[] = {
      {Tool::Draw, false, View::Windowed},   {Tool::Draw, true, View::Full},
      {Tool::Eraser, false, View::Windowed}, {Tool::Eraser, true, View::Full},
      {Tool::Airbrush, false, View::Full},   {Tool::Box, false, View::Full},
  };
  for (const Case& c : cases) {
    EditorSession session;
    StartTool(session, c.tool);
    // Esc typed with the pointer beside the canvas; the key waits for a pass that reads it.
    session.script().Move(45, 60).Keys("\x1b");
    session.script().Move(45, 60, 3);
    if (c.then_over_canvas) session.script().Move(150, 60, 2);
    session.Run();
    EXPECT_EQ(session.editor().ViewFlag, c.view) << static_cast<int>(c.tool) << " " << c.then_over_canvas;
  }
}

// A brush of radius 3 at x 53 reaches column 50, one left of the canvas's first column, 51. Ink in
// columns 48 to 50 therefore shows that the view had changed before the stamp was drawn.
TEST(EscRules, DrawSwitchesBeforeItLooksAtTheButton) {
  // Esc and the press come in one pass: the stroke is drawn in the full view, where nothing clips it at the
  // canvas's edge.
  EditorSession session;
  PickFromMainLoop(session, kInkCellX, kInkCellY);
  PickBrushSize(session, 3);
  // Typed before the press is scripted, so the key is already waiting in the pass that first sees
  // the button down.
  session.script().Keys("\x1b");
  session.script().Press(53, 60).Move(53, 60);
  session.Rest();
  session.Run();
  ASSERT_EQ(session.editor().ViewFlag, View::Full);
  EXPECT_FALSE(PixelsOf(session.screen(), kInk, 48, 55, 50, 65).empty());
}

}  // namespace
}  // namespace tintor::testing
