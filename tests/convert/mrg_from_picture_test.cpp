// MRG statements made from a PNG: the editor's own statements, and a real BASIC redraws the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/converter_run.h"
#include "tests/support/image_files.h"
#include "tests/support/pcbasic.h"

namespace tintor::testing {
namespace {

// Both tests write a small PNG into a converter run, convert it to an MRG file and check the
// statements. The first compares the exact text, the second hands the statements to PC-BASIC and
// compares each pixel it draws with the PNG's sample.
std::string Text(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(MrgFromPicture, WritesOneStatementARunFromTheTopLeftCorner) {
  ConverterRun run;
  ColourList palette(16);
  run.Write("runs.png",
            PngFile({PNG_COLOR_TYPE_PALETTE, 4, 5, 2, false, {1, 1, 0, 12, 12, 3, 0, 0, 0, 4}, palette, {}}));
  ASSERT_EQ(run.Run({"runs.png", "RUNS.MRG"}).status, 0);
  EXPECT_EQ(Text(run.Read("RUNS.MRG")),
            "LINE ( 0 , 0 )-( 1 , 0 ), 1 \r\n"
            "PSET( 2 , 0 ), 0 \r\n"
            "LINE ( 3 , 0 )-( 4 , 0 ), 12 \r\n"
            "PSET( 0 , 1 ), 3 \r\n"
            "LINE ( 1 , 1 )-( 3 , 1 ), 0 \r\n"
            "PSET( 4 , 1 ), 4 \r\n");
  // The same PNG again: the two runs of colour 0 get no statement, and the others keep their text
  // and order.
  ASSERT_EQ(run.Run({"runs.png", "NOBLACK.MRG", "--remove-black"}).status, 0);
  EXPECT_EQ(Text(run.Read("NOBLACK.MRG")),
            "LINE ( 0 , 0 )-( 1 , 0 ), 1 \r\n"
            "LINE ( 3 , 0 )-( 4 , 0 ), 12 \r\n"
            "PSET( 0 , 1 ), 3 \r\n"
            "PSET( 4 , 1 ), 4 \r\n");
}

TEST(MrgFromPicture, PcBasicRedrawsThePng) {
  ASSERT_TRUE(PcBasicInstalled()) << "PC-BASIC (pcbasic) is not on PATH";
  constexpr int kWidth = 48;
  constexpr int kHeight = 20;
  PngFixture fixture{PNG_COLOR_TYPE_PALETTE, 8, kWidth, kHeight, false, {}, ColourList(256), {}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int run = x / 4;
      // Neighbouring runs in a row differ, so 12 runs of 4 pixels on 20 rows make 240 runs, well
      // over the 100 statements required below. Pixel 4,0 is in run 1 and gets 53; pixel 0,0 gets
      // 0.
      fixture.samples.push_back(
          static_cast<std::uint16_t>((run + y) % 6 == 0 ? 0 : (run * 53 + y * 29) % 256));
    }
  }
  ConverterRun run;
  run.Write("stripes.png", PngFile(fixture));
  ASSERT_EQ(run.Run({"stripes.png", "STRIPES.MRG"}).status, 0);
  const std::vector<std::string> statements = Statements(run.Read("STRIPES.MRG"));
  ASSERT_GT(statements.size(), 100U);
  const std::vector<int> redrawn = RedrawnPixels(run.dir(), statements, {0, 0, kWidth - 1, kHeight - 1});
  // The sizes must match before the loop indexes both lists row by row: entry 50 is pixel 2,1.
  ASSERT_EQ(redrawn.size(), fixture.samples.size()) << Contents(run.dir() / "OUT.TXT");
  for (std::size_t i = 0; i < redrawn.size(); ++i) {
    EXPECT_EQ(redrawn[i], fixture.samples[i]) << "pixel " << i % kWidth << "," << i / kWidth;
  }
}

}  // namespace
}  // namespace tintor::testing
