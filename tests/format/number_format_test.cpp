#include "format/number_format.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace tintor {
namespace {

TEST(NumberFormat, IntegersHaveASignPositionAndATrailingBlank) {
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
      {999999.5F, " 999999.5 "},
      {-999999.5F, "-999999.5 "},
      {1000000.5F, " 1000000 "},  // eight digits: rounded to seven, the half to the even neighbour
      {1000001.5F, " 1000002 "},
      {0.0001F, " .0001 "},  // the float is 9.99999974e-05: rounding carries into a new digit
      {0.0000001F, " .0000001 "},
      {-0.015F, "-.015 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatReal(value), text) << value;
}

TEST(NumberFormat, RealsNeedingMoreThanSevenDigitsUseENotation) {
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

// GW-BASIC's PRINT, as PC-BASIC runs it, is a peer for the single-precision form: the same values
// printed there, one a line, must read as FormatReal writes them.
TEST(NumberFormat, RealsReadAsBasicPrintsThem) {
  const std::vector<std::string> literals = {
      "49.5",     "-.5",     "100",      ".1",       ".3333333",   "123456.7", "1234567",  "9999999",
      "12345678", "1E+07",   "98765432", "-9876543", ".001234567", ".0001",    ".0000001", "1.5E-07",
      "1E-08",    "-.00001", "65535",    "3.141593", "1E+20",      "1.25E-12", "268.5",    "-51.5"};
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tintor-print-peer-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream program(dir / "PRINT.BAS");
    int line = 10;
    for (const std::string& literal : literals) {
      // A literal is single precision by its "!" suffix, or by its exponent's E.
      const bool has_exponent = literal.find('E') != std::string::npos;
      program << line << " PRINT " << literal << (has_exponent ? "" : "!") << "\r\n";
      line += 10;
    }
    program << line << " SYSTEM\r\n";
  }
  const std::string command =
      "cd '" + dir.string() +
      "' && timeout 30 pcbasic PRINT.BAS -n -q -o=PRINT.OUT </dev/null >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "pcbasic (python3-pcbasic) must be installed";
  std::ifstream printed(dir / "PRINT.OUT");
  for (const std::string& literal : literals) {
    std::string row;
    ASSERT_TRUE(std::getline(printed, row)) << literal;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    const float value = std::stof(literal);
    EXPECT_EQ(FormatReal(value), row) << literal;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tintor
