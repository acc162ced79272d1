// The GIF reader beside giflib on the same 320 x 200 GIF87a files in memory, in the same run:
//   BM_GifDecode/<picture>         the file's blocks read and its image decoded into the screen, with the
//                                  key check after every row that the Load command makes
//   BM_GifDecode_Giflib/<picture>  giflib: DGifOpen on a memory reader, DGifSlurp, DGifCloseFile
// Each reports megapixels a second; the ratios (giflib's time over ours) are printed after the table.
// The pictures are made with ImageMagick when the benchmark starts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "bench/ratio_reporter.h"
#include "display/headless/headless_backend.h"
#include "format/gif_format.h"
#include "format/lzw_decoder.h"
#include "tests/support/gif_corpus.h"
#include "tests/support/giflib_oracle.h"
#include "vga/screen.h"

namespace tintor {
namespace {

void CountMegapixels(benchmark::State& state, const GifLayout& layout) {
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(layout.width) * layout.height / 1e6,
                                               benchmark::Counter::kIsIterationInvariantRate);
}

const GifLayout& LayoutOf(const std::variant<GifLayout, GifRefusal>& read) {
  if (!std::holds_alternative<GifLayout>(read)) std::abort();
  return std::get<GifLayout>(read);
}

void DecodeWithTintor(benchmark::State& state, const std::vector<std::uint8_t>& file) {
  const std::filesystem::path directory = std::filesystem::temp_directory_path();
  HeadlessBackend keyboard(SessionBuilder().Mouse(0, 0, 0, INT_MAX).Script(), directory);
  Screen screen;
  screen.EnterGraphicsScreen();
  const PixelSink sink{
      .width = kScreenWidth,
      .height = kScreenHeight,
      .write = [&screen](int x, int y, std::span<const std::uint8_t> run) { screen.WriteRun(x, y, run); },
      .stop = [&keyboard] { return !keyboard.ReadKey().empty(); },
  };
  auto tables = std::make_unique<LzwTables>();  // kept from one load to the next, as the editor keeps them
  for (auto _ : state) {
    const std::variant<GifLayout, GifRefusal> read = ReadGifLayout(file);
    const GifLayout& layout = LayoutOf(read);
    const GifImageShape shape{
        .width = layout.width, .height = layout.height, .interlaced = layout.interlaced};
    if (DecodeGifImage(layout.data, layout.min_code_size, shape, *tables, sink) != LzwOutcome::Ended)
      std::abort();
  }
  benchmark::DoNotOptimize(screen.Pixels().data());
  CountMegapixels(state, LayoutOf(ReadGifLayout(file)));
}

void DecodeWithGiflib(benchmark::State& state, const std::vector<std::uint8_t>& file) {
  for (auto _ : state) {
    testing::GiflibMemory memory{file};
    const testing::GiflibFile gif = testing::SlurpWithGiflib(memory);
    if (!gif) std::abort();
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
  }
  CountMegapixels(state, LayoutOf(ReadGifLayout(file)));
}

}  // namespace
}  // namespace tintor

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("tintor-bench-gif-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  for (const tintor::testing::CorpusPicture& picture : tintor::testing::kGifCorpus) {
    if (picture.screen_sized)
      files.emplace_back(picture.name, tintor::testing::MakeCorpusPicture(directory, picture));
  }
  std::filesystem::remove_all(directory);
  for (const auto& [name, file] : files) {
    benchmark::RegisterBenchmark(("BM_GifDecode/" + name).c_str(), tintor::DecodeWithTintor, file);
    benchmark::RegisterBenchmark(("BM_GifDecode_Giflib/" + name).c_str(), tintor::DecodeWithGiflib, file);
  }
  tintor::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nour decoder's speed over giflib's (giflib's time / ours):\n");
  for (const auto& [name, file] : files) {
    reporter.PrintRatio(name.c_str(), "BM_GifDecode_Giflib/" + name, "BM_GifDecode/" + name);
  }
  benchmark::Shutdown();
  return 0;
}
