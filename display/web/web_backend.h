#pragma once

#include <memory>
#include <string>

#include "display/backend_core.h"

namespace tintor {

// The browser page: the screen shown on a canvas, 4:3 with its pixels kept sharp (the page's style sizes
// the canvas; its pixels are the screen's, or a whole number of times as many under the grid), the mouse
// and the keyboard taken from the page through Emscripten's HTML5 API: the mouse's presses on the canvas,
// the keys while the canvas has the focus (the page's touch layer speaks to it in the same events). The
// blocking loops of the program wait through Asyncify: an input call sleeps as the window's does (only
// when nothing came and nothing was drawn since the previous one), until the next event or the next
// animation frame; a loop that works between its input calls gives the browser a turn at least once a
// frame, so the page never freezes. Alt+Enter toggles full screen; Ctrl+G (or StepGrid) lays a grid over
// the picture, its lines on the display's own pixels; Ctrl+F5 (or TakeScreenshot) saves TINTORnn.PNG in
// the working directory as the window does, and the browser downloads it.
class WebBackend : public InteractiveBackend {
 public:
  // `canvas` is the canvas element's CSS selector; the screenshots go in `directory`.
  static std::unique_ptr<WebBackend> Open(const std::string& canvas, const std::string& directory);

  // What a screenshot button asks: taken at the next input call, as Ctrl+F5 is.
  virtual void TakeScreenshot() = 0;
  // What the Grid button asks: the grid's next step at the next input call, as Ctrl+G gives it.
  virtual void StepGrid() = 0;

 protected:
  using InteractiveBackend::InteractiveBackend;
};

}  // namespace tintor
