// The rectangle drag that Save, Mirror and Cut & Paste share, with each one's rules: where the corners may
// go, when the status line is printed and what the pointer does.
#include "tools/rectangle_drag.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/tools/tool_bench.h"

namespace tintor::testing {
namespace {

constexpr DragRules kSave{.word = "SaveBSV", .corners = CornerLimit::PictureInView};
constexpr DragRules kHReverse{.word = "HReverse", .corners = CornerLimit::InsideClip};
constexpr DragRules kVReverse{.word = "VReverse",
                              .corners = CornerLimit::InsideClip,
                              .status = DragStatus::EveryPass,
                              .pointer = DragPointer::HiddenThroughout};
constexpr DragRules kCutAndPaste{.word = "Cut & Paste", .corners = CornerLimit::OnScreen};

struct Dragged {
  std::optional<DraggedRectangle> rectangle;
  bool picture_unchanged = false;
};

// Plays the readings: the first is the press that starts the drag, in the given view.
Dragged Drag(ToolBench& bench, View view, const DragRules& rules) {
  Editor& editor = bench.editor();
  editor.ViewFlag = view;
  if (view == View::Windowed) editor.ClipToCanvas();
  // The picture above the prompt area, where the status line goes.
  const auto picture = [&bench] {
    const auto pixels = bench.screen().Pixels();
    return std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 184 * 320);
  };
  const std::vector<std::uint8_t> before = picture();
  editor.ReadMouse();
  Dragged dragged;
  dragged.rectangle = DragRectangle(editor, rules);
  dragged.picture_unchanged = picture() == before;
  return dragged;
}

using Corners = std::optional<std::vector<int>>;  // x1, y1, x2, y2

Corners CornersOf(const std::optional<DraggedRectangle>& r) {
  if (!r) return std::nullopt;
  return std::vector<int>{r->x1, r->y1, r->x2, r->y2};
}

TEST(RectangleDrag, WhereTheCornersGo) {
  struct Case {
    const char* what;
    DragRules rules;
    View view;
    std::vector<RawMouse> readings;
    Corners corners;
  };
  const auto W = View::Windowed;
  const auto F = View::Full;
  const std::vector<Case> cases{
      {"a drag", kSave, W, {At(100, 50, 1), At(105, 55, 1), At(110, 60)}, {{100, 50, 110, 60}}},
      {"a release in place", kSave, W, {At(100, 50, 1), At(100, 50)}, std::nullopt},
      {"a release up and left", kCutAndPaste, W, {At(100, 50, 1), At(90, 40)}, std::nullopt},
      {"a release right but level", kHReverse, W, {At(100, 50, 1), At(120, 50)}, std::nullopt},
      {"half a pixel right rounds back to the anchor's column",
       kCutAndPaste,
       W,
       {At(100, 50, 1), At(100, 52, 0, true)},
       {{100, 50, 100, 52}}},
      {"moving back left or above keeps the far corner",
       kVReverse,
       W,
       {At(100, 50, 1), At(110, 60, 1), At(90, 40, 1), At(130, 45)},
       {{100, 50, 110, 60}}},
      // Save: from the canvas's first column; beyond the canvas the far corner waits to come back.
      {"Save, anchored on the frame column", kSave, W, {At(50, 40, 1, true), At(60, 60)}, {{51, 40, 60, 60}}},
      {"Save, released past the canvas",
       kSave,
       W,
       {At(100, 50, 1), At(319, 60, 1), At(319, 60), At(200, 140), At(200, 60)},
       {{100, 50, 200, 60}}},
      {"Save, the full view's last column",
       kSave,
       F,
       {At(0, 0, 1), At(319, 199, 0, true)},
       {{0, 0, 319, 199}}},
      // Mirror: both corners inside the canvas, or the screen.
      {"Mirror, past the canvas",
       kHReverse,
       W,
       {At(300, 120, 1), At(319, 160, 0, true)},
       {{300, 120, 318, 134}}},
      {"Mirror, anchored on the frame column",
       kVReverse,
       W,
       {At(50, 40, 1, true), At(60, 60)},
       {{51, 40, 60, 60}}},
      {"Mirror, the full view's last column",
       kHReverse,
       F,
       {At(300, 180, 1), At(319, 199, 0, true)},
       {{300, 180, 319, 199}}},
      // Cut & Paste: on the screen, beyond the canvas as it is.
      {"Cut & Paste, past the canvas",
       kCutAndPaste,
       W,
       {At(300, 120, 1), At(310, 150)},
       {{300, 120, 310, 150}}},
      {"Cut & Paste, anchored on the frame column",
       kCutAndPaste,
       W,
       {At(50, 40, 1, true), At(60, 60)},
       {{50, 40, 60, 60}}},
      {"Cut & Paste, the full view's last column",
       kCutAndPaste,
       F,
       {At(300, 180, 1), At(319, 199, 0, true)},
       {{300, 180, 319, 199}}},
  };
  for (const Case& c : cases) {
    ToolBench bench(c.readings);
    const Dragged dragged = Drag(bench, c.view, c.rules);
    EXPECT_EQ(CornersOf(dragged.rectangle), c.corners) << c.what;
    EXPECT_TRUE(dragged.picture_unchanged) << c.what;
    EXPECT_TRUE(bench.mouse().Visible()) << c.what << ": the pointer as it was at the start";
  }
}

// The outline flickers: drawn in colour 15 and wiped by the view's copy in the same frame.
TEST(RectangleDrag, TheOutlineShowsOnTheDisplayOnly) {
  ToolBench bench({At(100, 50, 1), At(110, 60, 1), At(110, 60)});
  bench.screen().BeginFrame();
  const Dragged dragged = Drag(bench, View::Windowed, kSave);
  for (int x = 100; x <= 110; ++x) {
    EXPECT_EQ(bench.screen().ShownPixels()[50 * 320 + x], 15) << x;
    EXPECT_EQ(bench.screen().ShownPixels()[60 * 320 + x], 15) << x;
  }
  EXPECT_EQ(bench.screen().ShownPixels()[55 * 320 + 105], BenchPattern(105, 55));
  EXPECT_TRUE(dragged.picture_unchanged);
}

// The status line: when the far corner follows (Save only over the canvas), or on every pass (VReverse);
// never in the full view. The pointer: shown at every read between the flashes, or hidden from the anchor
// on (VReverse).
TEST(RectangleDrag, EachToolsStatusAndPointerRules) {
  struct Case {
    const char* what;
    DragRules rules;
    View view;
    std::vector<RawMouse> readings;
    std::string last_status;
    std::vector<bool> visible_at_reads;  // the press read by the tool first, then the drag's reads
  };
  const std::vector<Case> cases{
      {"Save follows", kSave, View::Windowed, {At(100, 50, 1), At(110, 60)}, " 59  59 SaveBSV", {true, true}},
      {"Save past the canvas",
       kSave,
       View::Windowed,
       {At(100, 50, 1), At(319, 60, 1), At(110, 60)},
       " 59  59 SaveBSV",
       {true, true, true}},
      {"HReverse, not followed", kHReverse, View::Windowed, {At(100, 50, 1), At(90, 40)}, "", {true, true}},
      {"VReverse, not followed",
       kVReverse,
       View::Windowed,
       {At(100, 50, 1), At(90, 40)},
       " 39  39 VReverse",
       {true, false}},
      {"VReverse follows",
       kVReverse,
       View::Windowed,
       {At(100, 50, 1), At(110, 60, 1), At(110, 60)},
       " 59  59 VReverse",
       {true, false, false}},
      {"Cut & Paste follows",
       kCutAndPaste,
       View::Windowed,
       {At(100, 50, 1), At(110, 60)},
       " 59  59 Cut & Paste",
       {true, true}},
      {"full view", kVReverse, View::Full, {At(100, 50, 1), At(110, 60)}, "", {true, false}},
  };
  for (const Case& c : cases) {
    ToolBench bench(c.readings);
    Drag(bench, c.view, c.rules);
    EXPECT_EQ(bench.PromptRow(24), c.last_status) << c.what;
    EXPECT_EQ(bench.visible_at_reads(), c.visible_at_reads) << c.what;
    EXPECT_EQ(bench.mouse().Counter(), 0) << c.what;
  }
}

}  // namespace
}  // namespace tintor::testing
