// The pointer stand-in of Cut & Paste and Zoom: one hide on coming to a place where the block or frame
// shows, one show on leaving, however many passes are spent on either side.
#include "tools/pointer_stand_in.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/tool_bench.h"

namespace tintor::testing {
namespace {

TEST(PointerStandIn, HidesOnceOnComingAndShowsOnceOnLeaving) {
  enum Place { StandsIn, Elsewhere };
  struct Case {
    std::vector<Place> passes;
    std::vector<int> counters;  // the driver's count after each pass
  };
  // The caller has hidden the pointer once, and once more for the stand-in, which begins with it hidden.
  const std::vector<Case> cases{
      {{StandsIn, StandsIn, Elsewhere, Elsewhere}, {-2, -2, -1, -1}},
      {{Elsewhere, StandsIn, StandsIn, Elsewhere, StandsIn}, {-1, -2, -2, -1, -2}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ToolBench bench({});
    Editor& editor = bench.editor();
    editor.HidePointer();
    editor.HidePointer();
    PointerStandIn stand_in;
    std::vector<int> counters;
    for (const Place place : cases[i].passes) {
      place == StandsIn ? stand_in.StandIn(editor) : stand_in.GiveBack(editor);
      counters.push_back(bench.mouse().Counter());
    }
    EXPECT_EQ(counters, cases[i].counters) << "case " << i;
  }
}

}  // namespace
}  // namespace tintor::testing
