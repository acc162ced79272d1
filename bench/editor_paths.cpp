// The editor's hot paths, each (BM_X) beside its floor (BM_X_Floor): the least work the machine needs for
// the same result, measured in the same run.
//   BM_ViewSwitch      a view switch there and back: 5 saves and 4 loads of 64,011-byte scratch files
//                      vs  5 pwrite and 4 pread of the same bytes to files already open, and the 9 copies
//                      between the screen and the file bytes
//   BM_UndoSnapshot    the snapshot every picture-changing tool takes at its start
//                      vs  7 pwrite and 4 pread to files already open, and the 11 copies
//   BM_DragPass        one pass of the Box tool's drag: the mouse read with the backend's frame decision,
//                      the status line, the canvas pasted back, the box drawn
//                      vs  the status line's glyph cells written and the prompt area moved up a row, the
//                      canvas rows copied back and the outline written
//   BM_FloodFill       a fill of the whole blank screen
//                      vs  a memchr for the border colour and a memset of the 64,000 bytes
//   BM_ComposeFrame    the frame for the display
//                      vs  a 256-entry table of 32-bit colours looked up into a 32-bit image
// scripts/bench_ratios.py runs them with repetitions and prints each ratio; absolute times depend on the
// machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_directory.h"
#include "bench/drag_pass.h"
#include "display/frame.h"
#include "display/headless/headless_backend.h"
#include "editor/program.h"
#include "editor/view_toggle.h"
#include "tools/undo_snapshot.h"
#include "vga/text_area.h"

namespace tintor {
namespace {

constexpr std::size_t kScratchFileBytes = 7 + kBlockBufferBytes;

// The editor with no input: the benchmarks that call the editor's code directly.
EditorBench Headless() {
  return EditorBench(
      std::make_unique<HeadlessBackend>(SessionScript{}, std::filesystem::temp_directory_path()));
}

// The floors' side: scratch files of 64,011 bytes held open, a screen and the bytes of one file.
class FloorFiles {
 public:
  enum File { kFull, kNotFull, kNFull, kOops, kOopsFull, kFiles };

  FloorFiles() {
    for (int i = 0; i < kFiles; ++i) {
      fds_[i] = ::open((directory_.path / ("FILE" + std::to_string(i))).c_str(), O_RDWR | O_CREAT, 0644);
      if (fds_[i] < 0) std::abort();
      Save(static_cast<File>(i));
    }
  }
  ~FloorFiles() {
    for (const int fd : fds_) ::close(fd);
  }
  FloorFiles(const FloorFiles&) = delete;
  FloorFiles& operator=(const FloorFiles&) = delete;

  void Save(File file) {
    if (::pwrite(fds_[file], bytes_.data(), bytes_.size(), 0) != static_cast<ssize_t>(bytes_.size()))
      std::abort();
  }
  void Load(File file) {
    if (::pread(fds_[file], bytes_.data(), bytes_.size(), 0) != static_cast<ssize_t>(bytes_.size()))
      std::abort();
  }

  // The rectangle's rows between the screen and the block in the file bytes; one copy when the rows are
  // whole screen rows, which lie end to end on both sides.
  void Capture(int x1, int y1, int x2, int y2) { Copy(x1, y1, x2, y2, Direction::ToFile); }
  void Paste(int x1, int y1, int x2, int y2) { Copy(x1, y1, x2, y2, Direction::ToScreen); }

  const std::uint8_t* Screen() const { return screen_.data(); }

 private:
  enum class Direction { ToFile, ToScreen };
  void Copy(int x1, int y1, int x2, int y2, Direction direction) {
    const auto width = static_cast<std::size_t>(x2 - x1 + 1);
    const int rows = width == kScreenWidth ? 1 : y2 - y1 + 1;
    const std::size_t run = width == kScreenWidth ? width * static_cast<std::size_t>(y2 - y1 + 1) : width;
    std::uint8_t* block = bytes_.data() + 7 + 4;
    std::uint8_t* screen = screen_.data() + static_cast<std::size_t>(y1) * kScreenWidth + x1;
    for (int row = 0; row < rows; ++row, block += run, screen += kScreenWidth) {
      if (direction == Direction::ToFile) {
        std::memcpy(block, screen, run);
      } else {
        std::memcpy(screen, block, run);
      }
    }
  }

  BenchDirectory directory_;
  std::array<int, kFiles> fds_{};
  std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(kScratchFileBytes, 1);
  std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(kScreenPixels, 2);
};

using namespace layout;

void WindowedToFullFloor(FloorFiles& files) {
  files.Capture(0, 0, kScreenWidth - 1, kPanelScreenLastRow);
  files.Save(FloorFiles::kNotFull);
  files.Capture(kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2);
  files.Save(FloorFiles::kNFull);
  files.Load(FloorFiles::kFull);
  files.Paste(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  files.Load(FloorFiles::kNFull);
  files.Paste(kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2);
  files.Capture(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  files.Save(FloorFiles::kFull);
}

void FullToWindowedFloor(FloorFiles& files) {
  files.Capture(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  files.Save(FloorFiles::kFull);
  files.Capture(kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2);
  files.Save(FloorFiles::kNFull);
  files.Load(FloorFiles::kNotFull);
  files.Paste(0, 0, kScreenWidth - 1, kPanelScreenLastRow);
  files.Load(FloorFiles::kNFull);
  files.Paste(kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2);
}

void BM_ViewSwitch(benchmark::State& state) {
  EditorBench bench = Headless();
  for (auto _ : state) {
    ViewToggle(bench.editor);
    ViewToggle(bench.editor);
  }
}
BENCHMARK(BM_ViewSwitch);

void BM_ViewSwitch_Floor(benchmark::State& state) {
  FloorFiles files;
  for (auto _ : state) {
    WindowedToFullFloor(files);
    FullToWindowedFloor(files);
    benchmark::DoNotOptimize(files.Screen());
  }
}
BENCHMARK(BM_ViewSwitch_Floor);

void BM_UndoSnapshot(benchmark::State& state) {
  EditorBench bench = Headless();
  UndoSnapshot(bench.editor);  // the undo files exist from the first tool on
  for (auto _ : state) UndoSnapshot(bench.editor);
}
BENCHMARK(BM_UndoSnapshot);

void BM_UndoSnapshot_Floor(benchmark::State& state) {
  FloorFiles files;
  for (auto _ : state) {
    files.Capture(kCanvasX1, kCanvasY1, kCanvasX2, kCanvasY2);
    files.Save(FloorFiles::kOops);
    WindowedToFullFloor(files);
    files.Capture(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    files.Save(FloorFiles::kOopsFull);
    FullToWindowedFloor(files);
    benchmark::DoNotOptimize(files.Screen());
  }
}
BENCHMARK(BM_UndoSnapshot_Floor);

void BM_DragPass(benchmark::State& state) {
  if (!DragBox([&state] { return state.KeepRunning(); })) state.SkipWithError("the drag drew no box");
}
BENCHMARK(BM_DragPass);

// The 8x8 cells of the characters as the screen's bytes, colour 15 on 0, row by row.
using CellImage = std::array<std::uint8_t, 64>;
std::array<CellImage, 128> CellImages() {
  std::array<CellImage, 128> cells{};
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const std::array<std::uint8_t, 8> glyph = Glyph(static_cast<unsigned char>(c));
    for (std::size_t i = 0; i < 64; ++i) cells[c][i] = (glyph[i / 8] & (0x80U >> (i % 8))) != 0 ? 15 : 0;
  }
  return cells;
}

// The status line's text for the far corner at driver x, row 100: " 99.5  49 Box" and its like.
std::size_t StatusText(int driver_x, char* text) {
  const int x = driver_x / 2 - kCanvasX1;
  char* end = text;
  *end++ = ' ';
  if (x >= 100) *end++ = static_cast<char>('0' + x / 100);
  if (x >= 10) *end++ = static_cast<char>('0' + x / 10 % 10);
  *end++ = static_cast<char>('0' + x % 10);
  if ((driver_x & 1) != 0) {
    *end++ = '.';
    *end++ = '5';
  }
  for (const char c : {' ', ' ', '9', '9', ' ', 'B', 'o', 'x'}) *end++ = c;
  return static_cast<std::size_t>(end - text);
}

// The same writes made directly: the status line's cells on the prompt area's last row, which then moves up
// a row over the one above and is left blank; the canvas rows copied back over the last box and the new
// outline written.
void BM_DragPass_Floor(benchmark::State& state) {
  constexpr int kCanvasWidth = kCanvasX2 - kCanvasX1 + 1;
  constexpr std::size_t kLastRowTop = (kScreenHeight - 8) * kScreenWidth;
  static const std::array<CellImage, 128> cells = CellImages();
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(kCanvasWidth) * (kCanvasY2 - kCanvasY1 + 1), 3);
  std::vector<std::uint8_t> screen(kScreenPixels, 0);
  long long step = 0;
  for (auto _ : state) {
    const int driver_x = BoxRightDriver(step++);
    std::array<char, 16> text{};
    const std::size_t length = StatusText(driver_x, text.data());
    for (std::size_t column = 0; column < length; ++column) {
      const CellImage& cell = cells[static_cast<unsigned char>(text[column])];
      for (std::size_t y = 0; y < 8; ++y)
        std::memcpy(&screen[kLastRowTop + y * kScreenWidth + column * 8], &cell[y * 8], 8);
    }
    std::memcpy(&screen[kLastRowTop - 8 * kScreenWidth], &screen[kLastRowTop], 8 * kScreenWidth);
    std::memset(&screen[kLastRowTop], 0, 8 * kScreenWidth);
    for (int row = 0; row <= kCanvasY2 - kCanvasY1; ++row) {
      std::memcpy(&screen[static_cast<std::size_t>(row + kCanvasY1) * kScreenWidth + kCanvasX1],
                  &canvas[static_cast<std::size_t>(row) * kCanvasWidth], kCanvasWidth);
    }
    const int right = driver_x / 2;
    const auto width = static_cast<std::size_t>(right - kBoxLeft + 1);
    std::memset(&screen[static_cast<std::size_t>(kBoxTop) * kScreenWidth + kBoxLeft], 15, width);
    std::memset(&screen[static_cast<std::size_t>(kBoxBottom) * kScreenWidth + kBoxLeft], 15, width);
    for (int y = kBoxTop + 1; y < kBoxBottom; ++y) {
      screen[static_cast<std::size_t>(y) * kScreenWidth + kBoxLeft] = 15;
      screen[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(right)] = 15;
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DragPass_Floor);

void BM_FloodFill(benchmark::State& state) {
  EditorBench bench = Headless();
  bench.screen.ClearScreen();
  int colour = 0;
  for (auto _ : state) bench.screen.FloodFill(160, 100, ++colour & 0x7F, 255);
}
BENCHMARK(BM_FloodFill);

// The least a fill of the whole blank screen can do: find that no border pixel is there, and paint.
void BM_FloodFill_Floor(benchmark::State& state) {
  std::vector<std::uint8_t> screen(kScreenPixels, 0);
  int colour = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(screen.data(), 255, screen.size()));
    std::memset(screen.data(), ++colour & 0x7F, screen.size());
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFill_Floor);

void BM_ComposeFrame(benchmark::State& state) {
  EditorBench bench = Headless();
  const Display display{&bench.screen, &bench.services.text, &bench.program.mouse().View()};
  FrameImage frame;
  for (auto _ : state) {
    ComposeFrame(display, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_ComposeFrame);

// The image written never overlaps the indices or the table: said so, the compiler keeps nothing in memory
// that need not be, as the least work would.
[[gnu::noinline]] void LookUpFloor(const std::uint32_t* __restrict table, const std::uint8_t* __restrict in,
                                   std::uint32_t* __restrict out) {
  for (std::size_t i = 0; i < kScreenPixels; ++i) out[i] = table[in[i]];
}

void BM_ComposeFrame_Floor(benchmark::State& state) {
  Screen screen;
  screen.EnterGraphicsScreen();
  FillWithColours(screen);
  std::array<std::uint32_t, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint32_t>(i * 0x010203);
  std::vector<std::uint32_t> out(kScreenPixels);
  for (auto _ : state) {
    LookUpFloor(table.data(), screen.ShownPixels().data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeFrame_Floor);

}  // namespace
}  // namespace tintor

BENCHMARK_MAIN();
