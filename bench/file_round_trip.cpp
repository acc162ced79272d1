// The scratch-file path every view switch and undo snapshot takes, beside the floor it cannot beat, in the
// same run:
//   BM_FullScreenRoundTrip: capture the whole screen, save it as a scratch file, load it, paste it back
//     vs  BM_FullScreenRoundTrip_Floor: the two 64,000-byte copies, and one pwrite and one pread of the
//         64,011-byte file, held open, through the page cache
//   a scratch save over a file of the same length (in place)  vs  one written anew (temporary + rename)
// The ratios are printed after the table; absolute times depend on the machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_directory.h"
#include "bench/ratio_reporter.h"
#include "dosfs/dos_files.h"
#include "format/image_block.h"
#include "vga/screen.h"

namespace tintor {
namespace {

constexpr std::size_t kScratchFileBytes = 7 + kBlockBufferBytes;

void PaintSomething(Screen& screen) {
  screen.EnterGraphicsScreen();
  for (int y = 0; y < kScreenHeight; ++y) screen.DrawLine(0, y, kScreenWidth - 1, kScreenHeight - 1 - y, y);
}

void BM_FullScreenRoundTrip(benchmark::State& state) {
  BenchDirectory directory;
  DosFiles files(directory.path);
  Screen screen;
  PaintSomething(screen);
  BlockBuffer buffer{};
  for (auto _ : state) {
    screen.CaptureBlock(0, 0, kScreenWidth - 1, kScreenHeight - 1, buffer);
    files.SaveImageFile("FULL.BSV", buffer, kBlockBufferBytes, FileKind::Scratch);
    files.LoadImageFile("FULL.BSV", buffer);
    screen.PasteBlock(0, 0, buffer, PutAction::Pset);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * kScratchFileBytes));
}
BENCHMARK(BM_FullScreenRoundTrip);

void BM_FullScreenRoundTrip_Floor(benchmark::State& state) {
  BenchDirectory directory;
  std::vector<std::uint8_t> screen(kScreenPixels, 3);
  std::vector<std::uint8_t> file_bytes(kScratchFileBytes, 1);
  const int fd = ::open((directory.path / "FLOOR.BSV").c_str(), O_RDWR | O_CREAT, 0644);
  if (fd < 0 || ::pwrite(fd, file_bytes.data(), file_bytes.size(), 0) < 0) std::abort();
  for (auto _ : state) {
    std::memcpy(file_bytes.data() + 11, screen.data(), kScreenPixels);
    benchmark::DoNotOptimize(::pwrite(fd, file_bytes.data(), file_bytes.size(), 0));
    benchmark::DoNotOptimize(::pread(fd, file_bytes.data(), file_bytes.size(), 0));
    std::memcpy(screen.data(), file_bytes.data() + 11, kScreenPixels);
    benchmark::ClobberMemory();
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * kScratchFileBytes));
}
BENCHMARK(BM_FullScreenRoundTrip_Floor);

void BM_ScratchSaveInPlace(benchmark::State& state) {
  BenchDirectory directory;
  DosFiles files(directory.path);
  BlockBuffer buffer{};
  files.SaveImageFile("OOPSF.BSV", buffer, kBlockBufferBytes, FileKind::Scratch);
  for (auto _ : state) {
    ++buffer[100];
    files.SaveImageFile("OOPSF.BSV", buffer, kBlockBufferBytes, FileKind::Scratch);
  }
}
BENCHMARK(BM_ScratchSaveInPlace);

// Every save changes the file's length, so none can be written in place.
void BM_ScratchSaveWrittenAnew(benchmark::State& state) {
  BenchDirectory directory;
  DosFiles files(directory.path);
  BlockBuffer buffer{};
  std::size_t length = kBlockBufferBytes;
  for (auto _ : state) {
    length = length == kBlockBufferBytes ? kBlockBufferBytes - 1 : kBlockBufferBytes;
    files.SaveImageFile("OOPSF.BSV", buffer, length, FileKind::Scratch);
  }
}
BENCHMARK(BM_ScratchSaveWrittenAnew);

// What a user's picture costs: written anew and synced before it replaces the old file.
void BM_UserSaveSynced(benchmark::State& state) {
  BenchDirectory directory;
  DosFiles files(directory.path);
  BlockBuffer buffer{};
  for (auto _ : state) files.SaveImageFile("PICTURE.BSV", buffer, kBlockBufferBytes, FileKind::User);
}
BENCHMARK(BM_UserSaveSynced)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tintor

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tintor::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("full-screen round trip / floor", "BM_FullScreenRoundTrip",
                      "BM_FullScreenRoundTrip_Floor");
  reporter.PrintRatio("scratch save written anew / in place", "BM_ScratchSaveWrittenAnew",
                      "BM_ScratchSaveInPlace");
  reporter.PrintRatio("user save (synced) / scratch save in place", "BM_UserSaveSynced",
                      "BM_ScratchSaveInPlace");
  benchmark::Shutdown();
  return 0;
}
