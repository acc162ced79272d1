// Colour reduction in the converter's own process: what it costs besides its result.
#include "convert/colour_reduction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace tintor {
namespace {

// The threads of this process, as the system lists them.
long ThreadCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

// 64,000 different colours on a 320 x 200 screen.
Picture ScreenOfColours() {
  Picture picture{320, 200, {}, {}, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.colours.push_back({static_cast<std::uint8_t>(x * 255 / 319), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>((x + y) % 256)});
    }
  }
  return picture;
}

// libimagequant's threads spin while they wait for work, so on a small picture they would cost many times
// the CPU of the reduction itself: a small picture is reduced on the thread that asks, and no other starts.
TEST(ColourReduction, ASmallPictureIsReducedOnTheCallingThreadAlone) {
  const long threads_before = ThreadCount();
  const Picture reduced = ReduceColours(ScreenOfColours(), Dither::On);
  EXPECT_EQ(ThreadCount(), threads_before);
  EXPECT_EQ(reduced.palette.size(), 256U);
  EXPECT_EQ(reduced.indices.size(), 320U * 200U);
}

}  // namespace
}  // namespace tintor
