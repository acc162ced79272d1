// An MRG file run by a real BASIC interpreter (PC-BASIC, a GW-BASIC) redraws the rectangle it was made
// from. GW-BASIC has no 256-colour screen, so the statements run on SCREEN 7 (16 colours) twice, once with
// each colour's low four bits and once with its high four, and every pixel is read back with POINT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/files/picture_fixtures.h"

namespace tintor::testing {
namespace {

constexpr int kX1 = 60, kY1 = 20, kX2 = 99, kY2 = 39;

// Runs of three, with black among them, and colours over the whole range.
std::uint8_t Stripes(int x, int y) {
  const int run = x / 3;
  if ((run + y) % 5 == 0) return 0;
  return static_cast<std::uint8_t>((run * 37 + y * 11) % 256);
}

std::vector<std::string> Statements(const std::vector<std::uint8_t>& mrg) {
  std::istringstream text(std::string(mrg.begin(), mrg.end()));
  std::vector<std::string> statements;
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    statements.push_back(line);
  }
  return statements;
}

// The program: each pass draws with the colours reduced to four bits and writes POINT of every pixel.
std::string Program(const std::vector<std::string>& statements) {
  std::ostringstream program;
  int number = 10;
  auto line = [&](const std::string& text) {
    program << number << " " << text << "\r\n";
    number += 10;
  };
  line("SCREEN 7");
  for (const char* pass : {"LO", "HI"}) {
    line("CLS");
    for (const std::string& statement : statements) {
      line(statement + (std::string(pass) == "LO" ? " AND 15" : " \\ 16"));
    }
    line(std::string("OPEN \"") + pass + ".TXT\" FOR OUTPUT AS #1");
    line("FOR Y = " + std::to_string(kY1) + " TO " + std::to_string(kY2) + ": FOR X = " +
         std::to_string(kX1) + " TO " + std::to_string(kX2) + ": PRINT #1, POINT(X, Y): NEXT X: NEXT Y");
    line("CLOSE #1");
  }
  line("SYSTEM");
  return program.str();
}

std::vector<int> Numbers(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istream_iterator<int>(in), std::istream_iterator<int>()};
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PcBasic, TheMrgStatementsRedrawTheRectangle) {
  ASSERT_EQ(std::system("command -v pcbasic >/dev/null 2>&1"), 0) << "PC-BASIC (pcbasic) is not on PATH";

  EditorSession session;
  StartFromPicture(session, Stripes);
  session.ClickCell(Tool::Save, 2);
  Type(session, "m\rn\r");
  session.script().Press(kX1, kY1).Press(kX2, kY2).Move(kX2, kY2);
  Type(session, "stripes\r");
  session.Run();

  const std::vector<std::string> statements = Statements(session.FileBytes("STRIPES.MRG"));
  ASSERT_GT(statements.size(), 20U);
  const std::string program = Program(statements);
  session.WriteFile("P.BAS", std::vector<std::uint8_t>(program.begin(), program.end()));
  const std::string command = "cd '" + session.dir().string() +
                              "' && timeout 20 pcbasic P.BAS -n -q -o=OUT.TXT </dev/null >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << Contents(session.dir() / "OUT.TXT");

  const std::vector<int> low = Numbers(session.dir() / "LO.TXT");
  const std::vector<int> high = Numbers(session.dir() / "HI.TXT");
  const std::size_t count = static_cast<std::size_t>((kX2 - kX1 + 1) * (kY2 - kY1 + 1));
  ASSERT_EQ(low.size(), count) << Contents(session.dir() / "OUT.TXT");
  ASSERT_EQ(high.size(), count);
  std::size_t i = 0;
  for (int y = kY1; y <= kY2; ++y) {
    for (int x = kX1; x <= kX2; ++x, ++i) {
      EXPECT_EQ(high[i] * 16 + low[i], session.screen().Pixel(x, y)) << x << "," << y;
      EXPECT_EQ(session.screen().Pixel(x, y), Stripes(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tintor::testing
