// An MRG file run by a real BASIC interpreter (PC-BASIC) redraws the rectangle it was made from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/files/picture_fixtures.h"
#include "tests/support/pcbasic.h"

namespace tintor::testing {
namespace {

constexpr int kX1 = 60, kY1 = 20, kX2 = 99, kY2 = 39;

// Runs of three, with black among them, and colours over the whole range.
std::uint8_t Stripes(int x, int y) {
  const int run = x / 3;
  if ((run + y) % 5 == 0) return 0;
  return static_cast<std::uint8_t>((run * 37 + y * 11) % 256);
}

TEST(PcBasic, TheMrgStatementsRedrawTheRectangle) {
  ASSERT_TRUE(PcBasicInstalled()) << "PC-BASIC (pcbasic) is not on PATH";

  EditorSession session;
  StartFromPicture(session, Stripes);
  session.ClickCell(Tool::Save, 2);
  Type(session, "m\rn\r");
  session.script().Press(kX1, kY1).Press(kX2, kY2).Move(kX2, kY2);
  Type(session, "stripes\r");
  session.Run();

  const std::vector<std::string> statements = Statements(session.FileBytes("STRIPES.MRG"));
  ASSERT_GT(statements.size(), 20U);
  const std::vector<int> redrawn = RedrawnPixels(session.dir(), statements, {kX1, kY1, kX2, kY2});
  const std::size_t count = static_cast<std::size_t>((kX2 - kX1 + 1) * (kY2 - kY1 + 1));
  ASSERT_EQ(redrawn.size(), count) << Contents(session.dir() / "OUT.TXT");
  std::size_t i = 0;
  for (int y = kY1; y <= kY2; ++y) {
    for (int x = kX1; x <= kX2; ++x, ++i) {
      EXPECT_EQ(redrawn[i], session.screen().Pixel(x, y)) << x << "," << y;
      EXPECT_EQ(session.screen().Pixel(x, y), Stripes(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tintor::testing
