// The restore of the windowed view that Undo and Zoom's write-back share.
#include "tools/undo_snapshot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/files/picture_fixtures.h"
#include "tests/tools/tool_bench.h"

namespace tintor::testing {
namespace {

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The panels come from NOTFULL.BSV and the canvas from OOPS.BSV; the swatch and the selector are drawn
// for the colour and page of now, which the saved panels may not show. Rows below the panel screen stay.
TEST(RestoreWindowedView, PanelsAndCanvasFromTheScratchFilesSwatchAndSelectorRedrawn) {
  ToolBench bench({});
  Write(bench.dir() / "NOTFULL.BSV", BsvFile(320, 183, [](int, int) { return std::uint8_t{9}; }));
  Write(bench.dir() / "OOPS.BSV",
        BsvFile(268, 134, [](int x, int y) { return BenchPattern(x + 51, y + 1); }));
  for (int y = 1; y <= 134; ++y) {
    for (int x = 51; x <= 318; ++x) bench.screen().WritePixel(x, y, 200);
  }
  Editor& editor = bench.editor();
  editor.CurrentColour = 12;
  editor.PaletteStripPage = 1;
  editor.HidePointer();

  RestoreWindowedView(editor);

  const Screen& screen = bench.screen();
  EXPECT_EQ(screen.Pixel(10, 10), 9) << "the panels";
  EXPECT_EQ(screen.Pixel(319, 182), 9) << "the panel screen's last pixel";
  EXPECT_EQ(screen.Pixel(51, 1), BenchPattern(51, 1)) << "the canvas";
  EXPECT_EQ(screen.Pixel(318, 134), BenchPattern(318, 134)) << "the canvas";
  EXPECT_EQ(screen.Pixel(240, 160), 12) << "the swatch";
  EXPECT_EQ(screen.Pixel(70, 150), 16) << "the selector's first cell on page 1";
  EXPECT_EQ(screen.Pixel(200, 183), BenchPattern(200, 183)) << "below the panel screen";
  EXPECT_EQ(bench.mouse().Counter(), -1) << "the pointer as it was";
}

}  // namespace
}  // namespace tintor::testing
