/*
 * Compares the whole text from FormatInteger and FormatReal with tables of expected strings, so
 * sign column, digits and trailing blank all count. A mismatch prints its value and the remaining
 * rows still run.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tintor {
namespace {

TEST(NumberFormat, IntegersHaveASignPositionAndATrailingBlank) {
  // The minimum has no positive counterpart in 32 bits, so negating it as an int32_t to get its
  // digits would overflow.
  const std::pair<std::int32_t, const char*> cases[] = {
      {5, " 5 "},
      {-12, "-12 "},
      {0, " 0 "},
      {49, " 49 "},
      {std::numeric_limits<std::int32_t>::max(), " 2147483647 "},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatInteger(value), text) << value;
}

TEST(NumberFormat, RealsShowUpToSevenSignificantDigits) {
  // Negative zero must print a blank, so the sign bit alone cannot decide the minus.
  const std::pair<float, const char*> cases[] = {
      {0.5F, " .5 "},
      {-0.5F, "-.5 "},
      {49.5F, " 49.5 "},
      {100.0F, " 100 "},
      {49.0F, " 49 "},
      {0.0F, " 0 "},
      {-0.0F, " 0 "},
      {-268.0F, "-268 "},
      {0.1F, " .1 "},  // the float is 0.100000001490116...; seven digits give .1
      {1.0F / 3.0F, " .3333333 "},
      {2.0F / 3.0F, " .6666667 "},
      {123.4567F, " 123.4567 "},
      {9999999.0F, " 9999999 "},
      {0.0001F, " .0001 "},  // the float is 9.99999974e-05: rounding carries into a new digit
      {0.0000001F, " .0000001 "},
      {-0.015F, "-.015 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatReal(value), text) << value;
}

TEST(NumberFormat, RealsNeedingMoreThanSevenDigitsUseENotation) {
  // 1E-08 would need eight decimal places, whereas .0000001 fits in seven and stays plain;
  // likewise 9999999 stays plain and 1E+07 does not.
  const std::pair<float, const char*> cases[] = {
      {12345678.0F, " 1.234568E+07 "},
      {1e7F, " 1E+07 "},
      {-2.5e9F, "-2.5E+09 "},
      {0.00000001F, " 1E-08 "},
      {0.000000012345F, " 1.2345E-08 "},
      {3.4028235e38F, " 3.402823E+38 "},
      {1.5e-38F, " 1.5E-38 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatReal(value), text) << value;
}

}  // namespace
}  // namespace tintor
