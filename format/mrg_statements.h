#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace tintor {

// A rectangle of colour indices to write as statements, inclusive of both corners (x1 <= x2, y1 <= y2),
// inside an array of rows `stride` pixels long (the screen, or a picture of its own), pixel (x, y) at
// y * stride + x.
struct IndexRectangle {
  std::span<const std::uint8_t> pixels;
  int stride = 0;
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

enum class BlackRuns { Keep, Remove };

// The rectangle as QuickBASIC statements, row by row from the top, one per run of equal colour from left to
// right: "PSET( x , y ), c " for a run of one pixel, "LINE ( xs , y )-( xe , y ), c " for a longer one
// (numbers as PRINT writes them). Colour-0 runs are left out with BlackRuns::Remove. Each statement goes to
// `statement` without a line end; an MRG file ends each with CR LF.
void ForEachMrgStatement(const IndexRectangle& rectangle, BlackRuns black_runs,
                         const std::function<void(std::string_view)>& statement);

}  // namespace tintor
