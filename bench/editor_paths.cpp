// The editor's hot paths, each beside the floor it cannot beat, measured in the same run:
//   a view switch there and back      vs  the same file writes and reads of 64,011 bytes plus the copies
//   a rubber-band drag repetition     vs  a memcpy of the canvas block
//   a whole-screen flood fill         vs  a memset of the screen
//   composing a frame for display     vs  a 256-entry table of 32-bit colours looked up into a 32-bit image
// Compare the pairs as ratios; absolute times depend on the machine.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "editor/program.h"
#include "editor/view_toggle.h"
#include "platform/frame.h"
#include "platform/headless/headless_backend.h"

namespace tintor {
namespace {

struct Bench {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "tintor-bench";
  Program program{std::make_unique<HeadlessBackend>(SessionScript{}, dir),
                  (std::filesystem::create_directories(dir), dir)};
  ScreenServices& services = program.services();
  MouseDriver& mouse = program.mouse();
  Editor& editor = program.editor();
  Bench() {
    services.EnterGraphicsScreen();
    SaveScratch(editor, kFullFile, 0, 0, 319, 199);
    SaveScratch(editor, kNotFullFile, 0, 0, 319, 182);
    SaveScratch(editor, kNFullFile, 51, 1, 318, 134);
  }
  ~Bench() { std::filesystem::remove_all(dir); }
};

void BM_ViewSwitchThereAndBack(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    ViewToggle(bench.editor);
    ViewToggle(bench.editor);
  }
}
BENCHMARK(BM_ViewSwitchThereAndBack);

// Five saves and four loads of 64,011 bytes through the page cache, and the screen copies: what the two
// switches cannot do without.
void BM_ViewSwitchFloor(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tintor-bench-floor.bin";
  std::vector<char> bytes(7 + 64004, 1);
  std::vector<char> screen(64000, 2);
  { std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) {
      std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    for (int i = 0; i < 4; ++i) {
      std::ifstream in(path, std::ios::binary);
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      std::memcpy(screen.data(), bytes.data() + 11, screen.size());
    }
    benchmark::DoNotOptimize(screen.data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ViewSwitchFloor);

void BM_DragRepetition(benchmark::State& state) {
  Bench bench;
  Screen& screen = bench.services.screen;
  screen.SetClip(51, 1, 318, 134);
  screen.CaptureBlock(51, 1, 318, 134, bench.editor.BlockBuffer);
  int corner = 0;
  for (auto _ : state) {
    screen.PasteBlock(51, 1, bench.editor.BlockBuffer, PutAction::Pset);
    screen.DrawBox(100, 50, 150 + (corner++ & 63), 100, 15);
  }
}
BENCHMARK(BM_DragRepetition);

void BM_DragRepetitionFloor(benchmark::State& state) {
  std::vector<std::uint8_t> canvas(268 * 134, 3);
  std::vector<std::uint8_t> screen(64000, 0);
  for (auto _ : state) {
    for (int row = 0; row < 134; ++row) {
      std::memcpy(screen.data() + (row + 1) * 320 + 51, canvas.data() + row * 268, 268);
    }
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_DragRepetitionFloor);

void BM_WholeScreenFloodFill(benchmark::State& state) {
  Bench bench;
  Screen& screen = bench.services.screen;
  int colour = 0;
  for (auto _ : state) screen.FloodFill(160, 100, ++colour & 0x7F, 255);
}
BENCHMARK(BM_WholeScreenFloodFill);

void BM_WholeScreenFloodFillFloor(benchmark::State& state) {
  std::vector<std::uint8_t> screen(64000, 0);
  int colour = 0;
  for (auto _ : state) {
    std::memset(screen.data(), ++colour & 0x7F, screen.size());
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_WholeScreenFloodFillFloor);

// A picture of every colour in varied places, so the table is looked up as in a real frame.
void FillWithColours(Screen& screen) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) screen.WritePixel(x, y, static_cast<std::uint8_t>(x * 7 + y * 13));
  }
  screen.BeginFrame();
}

void BM_ComposeFrame(benchmark::State& state) {
  Bench bench;
  FillWithColours(bench.services.screen);
  const Display display{&bench.services.screen, &bench.services.text, &bench.mouse.View()};
  FrameImage frame;
  for (auto _ : state) {
    ComposeFrame(display, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_ComposeFrame);

void BM_ComposeFrame_Floor(benchmark::State& state) {
  Screen screen;
  screen.EnterGraphicsScreen();
  FillWithColours(screen);
  std::array<std::uint32_t, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint32_t>(i * 0x010203);
  std::vector<std::uint32_t> out(kScreenPixels);
  for (auto _ : state) {
    const std::uint8_t* in = screen.ShownPixels().data();
    for (std::size_t i = 0; i < kScreenPixels; ++i) out[i] = table[in[i]];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeFrame_Floor);

}  // namespace
}  // namespace tintor

BENCHMARK_MAIN();
