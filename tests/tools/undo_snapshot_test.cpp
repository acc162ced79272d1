// The restore of the windowed view that Undo and Zoom's write-back share.
#include "tools/undo_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "dosfs/basic_error.h"
#include "editor/view_toggle.h"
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

std::vector<std::uint8_t> Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixel (x, y) of a whole-screen block in a scratch file.
std::uint8_t PixelOf(const std::vector<std::uint8_t>& file, int x, int y) {
  return file.at(7 + 4 + static_cast<std::size_t>(y * kScreenWidth + x));
}

// The view files as start-up leaves them, and one snapshot taken, so that every scratch file has been
// written once; then panels of colour 3 drawn, which the next switch saves to NOTFULL.BSV.
void SnapshotTaken(ToolBench& bench) {
  Editor& editor = bench.editor();
  SaveScratch(editor, kFullFile, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
  SaveScratch(editor, kNotFullFile, 0, 0, kScreenWidth - 1, layout::kPanelScreenLastRow);
  SaveScratch(editor, kNFullFile, layout::kCanvasX1, layout::kCanvasY1, layout::kCanvasX2, layout::kCanvasY2);
  UndoSnapshot(editor);
  bench.screen().FillBox(0, 140, 40, 180, 3);
}

// FULL.BSV deleted while the editor waited: the next snapshot fails where its first view switch loads
// FULL.BSV, with NOTFULL.BSV saved before that step and OOPSF.BSV, after it, not written.
TEST(UndoSnapshot, MeetsADeletedViewFileAtTheStepThatLoadsIt) {
  ToolBench bench({});
  SnapshotTaken(bench);
  const std::vector<std::uint8_t> oopsf = Read(bench.dir() / "OOPSF.BSV");
  std::filesystem::remove(bench.dir() / "FULL.BSV");

  try {
    UndoSnapshot(bench.editor());
    ADD_FAILURE() << "the snapshot went through";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, error::kFileNotFound);
  }
  EXPECT_EQ(bench.editor().ViewFlag, View::Windowed);
  EXPECT_EQ(PixelOf(Read(bench.dir() / "NOTFULL.BSV"), 20, 160), 3) << "saved before the failing step";
  EXPECT_EQ(Read(bench.dir() / "OOPSF.BSV"), oopsf) << "not reached";
  EXPECT_FALSE(std::filesystem::exists(bench.dir() / "FULL.BSV")) << "not reached";
}

// FULL.BSV replaced, or rewritten in place, while the editor waited: the next snapshot takes the picture
// the file holds now, outside the canvas.
TEST(UndoSnapshot, TakesTheViewFileAsItIsNow) {
  for (const bool in_place : {false, true}) {
    ToolBench bench({});
    SnapshotTaken(bench);
    const std::vector<std::uint8_t> nines = BsvFile(320, 200, [](int, int) { return std::uint8_t{9}; });
    if (in_place) {
      Write(bench.dir() / "FULL.BSV", nines);
    } else {
      Write(bench.dir() / "NEW.BSV", nines);
      std::filesystem::rename(bench.dir() / "NEW.BSV", bench.dir() / "FULL.BSV");
    }

    UndoSnapshot(bench.editor());
    const std::vector<std::uint8_t> oopsf = Read(bench.dir() / "OOPSF.BSV");
    EXPECT_EQ(PixelOf(oopsf, 10, 190), 9) << in_place;
    EXPECT_EQ(PixelOf(oopsf, 100, 50), BenchPattern(100, 50)) << in_place << ": the canvas over it";
  }
}

}  // namespace
}  // namespace tintor::testing
