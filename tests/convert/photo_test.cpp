// A true-colour photo reduced to 256 colours: measured against the photo, the reduction must come closer to
// it than a fixed palette of 256 colours spread evenly over the colour cube.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "format/png_format.h"
#include "tests/support/converter_run.h"

namespace tintor::testing {
namespace {

// Mean squared difference per colour component between the photo and a picture of the same size.
double MeanSquaredError(const Picture& photo, const Picture& picture) {
  double sum = 0.0;
  for (std::size_t i = 0; i < photo.colours.size(); ++i) {
    const Rgb8 a = photo.colours[i];
    const Rgb8 b = picture.palette[picture.indices[i]];
    for (const auto& [x, y] : {std::pair{a.red, b.red}, {a.green, b.green}, {a.blue, b.blue}}) {
      sum += (x - y) * (x - y);
    }
  }
  return sum / static_cast<double>(3 * photo.colours.size());
}

// 8 reds x 8 greens x 4 blues, each spread from 0 to 255.
std::string EvenPalette() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string lines;
  for (int r = 0; r < 8; ++r) {
    for (int g = 0; g < 8; ++g) {
      for (int b = 0; b < 4; ++b) {
        for (const int level : {r * 255 / 7, g * 255 / 7, b * 255 / 3}) {
          lines += kHex[level >> 4];
          lines += kHex[level & 15];
        }
        lines += '\n';
      }
    }
  }
  return lines;
}

Picture ReadPng(const ConverterRun& run, const std::string& name) {
  return DecodePngFile(run.Read(name));
}

TEST(Photo, ReducedTo256ColoursComesCloserThanAnEvenPalette) {
  ConverterRun run;
  // ImageMagick's built-in photograph of a rose, 70 x 46 pixels.
  const std::string make = "cd '" + run.dir().string() + "' && convert rose: PNG24:rose.png";
  ASSERT_EQ(std::system(make.c_str()), 0) << "ImageMagick's convert is needed";
  const Picture photo = ReadPng(run, "rose.png");
  ASSERT_FALSE(photo.Indexed());
  std::set<std::uint32_t> distinct;
  for (const Rgb8& c : photo.colours) distinct.insert(c.red << 16 | c.green << 8 | c.blue);
  ASSERT_GT(distinct.size(), 256U) << "the photo must need reducing";

  // Through the block and its palette and back, as a QuickBASIC program would show it.
  ASSERT_EQ(run.Run({"rose.png", "ROSE.BSV", "--palette", "ROSE.PAL"}).status, 0);
  ASSERT_EQ(run.Run({"ROSE.BSV", "reduced.png", "--palette", "ROSE.PAL"}).status, 0);
  run.Write("even.hex", EvenPalette());
  ASSERT_EQ(run.Run({"rose.png", "even.png", "--map", "even.hex"}).status, 0);
  ASSERT_EQ(run.Run({"rose.png", "dithered.png", "--dither"}).status, 0);

  const double reduced = MeanSquaredError(photo, ReadPng(run, "reduced.png"));
  const double even = MeanSquaredError(photo, ReadPng(run, "even.png"));
  EXPECT_LT(reduced, even / 2) << "reduced " << reduced << ", even palette " << even;
  const Picture dithered = ReadPng(run, "dithered.png");
  EXPECT_EQ(dithered.palette.size(), 256U);
  EXPECT_LT(MeanSquaredError(photo, dithered), even) << "dithering keeps close to the photo too";
}

}  // namespace
}  // namespace tintor::testing
