// The page's figure of a drag (web/tests/figures.mjs): the Box tool's passes driven as the native benchmark
// drives them (bench/drag_pass.h), on the program's own libraries in the browser, in rounds of many passes
// timed by one clock reading at each end, so that the page's coarse clock (a tenth of a millisecond, for a
// page that is not cross-origin isolated) is far below what it times. Each round's microseconds a pass go to
// window.tintorDragRounds, and the mark "tintor-drag-done" follows the last.
#include <emscripten.h>
#include <sys/stat.h>

#include "bench/drag_pass.h"

namespace {

constexpr int kRounds = 16;
constexpr long long kPassesARound = 4000;

// The microseconds a pass takes over one round, or a negative number when the drag drew no box.
double RoundMicroseconds() {
  long long passes_left = kPassesARound;
  double began_ms = 0;
  double ended_ms = 0;
  const bool drew = tintor::DragBox([&] {
    const double now_ms = emscripten_get_now();
    if (passes_left == kPassesARound) began_ms = now_ms;
    if (passes_left-- > 0) return true;
    ended_ms = now_ms;
    return false;
  });
  return drew ? 1000 * (ended_ms - began_ms) / static_cast<double>(kPassesARound) : -1;
}

}  // namespace

// clang-format off
EM_JS(void, drag_page_report, (double microseconds), {
  (window.tintorDragRounds = window.tintorDragRounds || []).push(microseconds);
});
EM_JS(void, drag_page_done, (), {
  performance.mark("tintor-drag-done");
});
// clang-format on

int main() {
  // The browser's file system starts with every permission masked off; a program on Linux has 022.
  umask(022);
  for (int round = 0; round < kRounds; ++round) drag_page_report(RoundMicroseconds());
  drag_page_done();
  return 0;
}
