// The editor as start-up leaves it, and the Box tool's drag driven through it pass by pass: shared by the
// native benchmarks (editor_paths.cpp) and the page's figure (web/tests/drag_page.cpp), which time the same
// passes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bench/bench_directory.h"
#include "display/backend.h"
#include "display/presentation.h"
#include "draw/shapes.h"
#include "editor/program.h"
#include "editor/view_toggle.h"
#include "vga/text_area.h"

namespace tintor {

// A picture of every colour in varied places.
inline void FillWithColours(Screen& screen) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) screen.WritePixel(x, y, static_cast<std::uint8_t>(x * 7 + y * 13));
  }
  screen.BeginFrame();
}

// Panels of their own colours around the canvas, as the windowed view shows them.
inline void DrawPanels(Screen& screen) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool canvas = x >= layout::kCanvasX1 && x <= layout::kCanvasX2 && y >= layout::kCanvasY1 &&
                          y <= layout::kCanvasY2;
      if (!canvas) screen.WritePixel(x, y, static_cast<std::uint8_t>(16 + (x / 19 + y / 19) % 8));
    }
  }
  screen.BeginFrame();
}

// The editor in the windowed view as start-up leaves it: the picture in FULL.BSV, the panels around its
// canvas on the screen and in NOTFULL.BSV, the canvas in NFULL.BSV.
struct EditorBench {
  BenchDirectory directory;
  Program program;
  ScreenServices& services = program.services();
  Screen& screen = services.screen;
  Editor& editor = program.editor();
  explicit EditorBench(std::unique_ptr<Backend> backend) : program(std::move(backend), directory.path) {
    services.EnterGraphicsScreen();
    FillWithColours(screen);
    SaveScratch(editor, kFullFile, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
    DrawPanels(screen);
    SaveScratch(editor, kNotFullFile, 0, 0, kScreenWidth - 1, layout::kPanelScreenLastRow);
    SaveScratch(editor, kNFullFile, layout::kCanvasX1, layout::kCanvasY1, layout::kCanvasX2,
                layout::kCanvasY2);
  }
};

// A Box drag as the user makes it: the anchor at (100, 50), the far corner at (150 + x, 100) for x from 0
// to 63.5 in half pixels, one place a pass (the status line prints the halves too), the left button held.
inline constexpr int kBoxLeft = 100, kBoxTop = 50, kBoxBottom = 100;
inline int BoxRightDriver(long long step) {
  return 2 * 150 + static_cast<int>(step & 127);
}

// The window's side of a drag without the window: the mouse read gives the drag's next place, and every
// input call does what a presenting backend does on each (display/backend.h): asks the screen whether the
// program drew since the previous call (the waiting rule) and decides whether a frame is due and would show
// anything new; a frame due is remembered as shown and the screen's next frame begun, as after a present
// (composing it is BM_ComposeFrame's). The press at the anchor comes first, then the drag's places, one a
// pass for as long as `next_pass` says, then the release and a press on the panel, which ends the tool.
class DragBackend : public Backend {
 public:
  explicit DragBackend(std::function<bool()> next_pass) : next_pass_(std::move(next_pass)) {}

  void Attach(const Display& display) override { display_ = display; }
  bool MousePresent() override { return true; }
  RawMouse ReadMouse() override {
    Service();
    switch (phase_) {
      case Phase::Anchor:
        phase_ = Phase::Dragging;
        return {2 * kBoxLeft, kBoxTop, 1};
      case Phase::Dragging:
        if (next_pass_()) return {BoxRightDriver(step_++), kBoxBottom, 1};
        phase_ = Phase::Released;
        status_line_ = display_.text->RowText(24);
        return {BoxRightDriver(step_), kBoxBottom, 0};
      case Phase::Released:
        break;
    }
    return {2 * 10, 100, 1};  // the Box cell's column, below the cells
  }
  std::string ReadKey() override {
    Service();
    return {};
  }
  double TimeOfDay() override { return 0; }
  // The prompt area's first row as the drag left it.
  const std::string& StatusLineSeen() const { return status_line_; }

 private:
  enum class Phase { Anchor, Dragging, Released };
  using Clock = FrameSchedule::Clock;

  void Service() {
    Screen& screen = *display_.screen;
    static_cast<void>(screen.BusySinceInputCall());
    const Clock::time_point now = Clock::now();
    if (!schedule_.Due(now) || !presented_.Differs(display_, *display_.pointer)) return;
    presented_.Remember(display_, *display_.pointer);
    screen.BeginFrame();
    schedule_.Presented(now);
  }

  std::function<bool()> next_pass_;
  Display display_{};
  FrameSchedule schedule_{std::chrono::microseconds(16'667)};
  PresentedImage presented_;
  Phase phase_ = Phase::Anchor;
  long long step_ = 0;
  std::string status_line_;
};

// The whole pass a move of the drag costs, for as long as `next_pass` says: the mouse read with the
// backend's frame decision, the status line, the canvas pasted back and the box drawn, as the Box tool
// makes it. Whether the drag left its box, and its status line in the prompt area.
inline bool DragBox(std::function<bool()> next_pass) {
  auto backend = std::make_unique<DragBackend>(std::move(next_pass));
  const DragBackend& drag = *backend;
  EditorBench bench(std::move(backend));
  bench.services.text.SetTextArea(24, 25);
  bench.editor.CurrentColour = 15;
  RunBox(bench.editor);
  const bool box =
      bench.screen.Pixel(kBoxLeft, kBoxTop) == 15 && bench.screen.Pixel(kBoxLeft, kBoxBottom) == 15;
  return box && drag.StatusLineSeen().find("  99 Box") != std::string::npos;
}

}  // namespace tintor
