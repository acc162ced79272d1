// Colour reduction in the converter's own process: what it costs besides its result, and that its result
// does not depend on how many threads drew it.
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

// libgomp's threads, once started, stay and spin while they wait for work: none may start, and the
// converter's own are gone when the reduction is.
TEST(ColourReduction, LeavesNoThreadBehind) {
  const long threads_before = ThreadCount();
  for (const Dither dither : {Dither::On, Dither::Off}) {
    const Picture reduced = ReduceColours(ManyColours(320, 200), dither);
    EXPECT_EQ(ThreadCount(), threads_before);
    EXPECT_EQ(reduced.palette.size(), 256U);
    EXPECT_EQ(reduced.indices.size(), 320U * 200U);
  }
}

TEST(ColourReduction, EachPixelIsTheSameOnAnyNumberOfThreads) {
  const Picture picture = ManyColours(333, 201);
  ExpectSame(ReduceColours(picture, Dither::Off, 1), ReduceColours(picture, Dither::Off, 6));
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
