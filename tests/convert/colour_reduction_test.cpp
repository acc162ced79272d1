// Colour reduction in the converter's own process: what it costs besides its result, and that its result
// does not depend on how many threads drew it.
#include "convert/colour_reduction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace tintor {
namespace {

// Colours varied over the picture, many more than 256.
Picture ManyColours(int width, int height) {
  Picture picture{width, height, {}, {}, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.colours.push_back({static_cast<std::uint8_t>(x * 255 / (width - 1)),
                                 static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>((x / 3 + y * 7) % 256)});
    }
  }
  return picture;
}

void ExpectSame(const Picture& a, const Picture& b) {
  EXPECT_EQ(a.palette, b.palette);
  EXPECT_TRUE(a.indices == b.indices);
}

double ProcessorSeconds() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// libgomp's threads spin where they are told nothing (the program starts itself again with them told to
// sleep): spinning, eight threads would take about eight times the wall time of the reduction, and go on
// after it; sleeping, they take no more than the work, and nothing once it is done.
TEST(ColourReduction, ItsThreadsSleepWhileTheyWait) {
  const Picture picture = ManyColours(320, 200);
  for (const Dither dither : {Dither::On, Dither::Off}) {
    const double cpu_before = ProcessorSeconds();
    const auto wall_before = std::chrono::steady_clock::now();
    const Picture reduced = ReduceColours(picture, dither, 8);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    EXPECT_LT(ProcessorSeconds() - cpu_before, 3 * wall);
    const double cpu_done = ProcessorSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(ProcessorSeconds() - cpu_done, 0.02) << "threads busy after the reduction";
    EXPECT_EQ(reduced.palette.size(), 256U);
    EXPECT_EQ(reduced.indices.size(), 320U * 200U);
  }
}

TEST(ColourReduction, TheResultIsTheSameOnAnyNumberOfThreads) {
  const Picture picture = ManyColours(333, 201);
  for (const Dither dither : {Dither::On, Dither::Off}) {
    ExpectSame(ReduceColours(picture, dither, 1), ReduceColours(picture, dither, 6));
  }
}

// A picture of more than four megapixels is dithered in strips side by side.
TEST(ColourReduction, ADitheredLargePictureIsTheSameOnAnyNumberOfThreads) {
  const Picture picture = ManyColours(2048, 1960);
  const Picture one = ReduceColours(picture, Dither::On, 1);
  ExpectSame(one, ReduceColours(picture, Dither::On, 5));
  ASSERT_EQ(one.palette.size(), 256U);
  EXPECT_EQ(one.indices.size(), picture.Pixels());
}

}  // namespace
}  // namespace tintor
