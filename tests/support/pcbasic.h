// MRG statements run by a real BASIC interpreter (PC-BASIC, a GW-BASIC). GW-BASIC has no 256-colour
// screen, so the statements run on SCREEN 7 (16 colours) twice, once with each colour's low four bits and
// once with its high four, and every pixel of the rectangle is read back with POINT.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tintor::testing {

struct PcBasicRectangle {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

inline bool PcBasicInstalled() {
  return std::system("command -v pcbasic >/dev/null 2>&1") == 0;
}

inline std::vector<std::string> Statements(const std::vector<std::uint8_t>& mrg) {
  std::istringstream text(std::string(mrg.begin(), mrg.end()));
  std::vector<std::string> statements;
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    statements.push_back(line);
  }
  return statements;
}

// The program: each pass draws with the colours reduced to four bits and writes POINT of every pixel.
inline std::string PcBasicProgram(const std::vector<std::string>& statements, const PcBasicRectangle& r) {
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
    line("FOR Y = " + std::to_string(r.y1) + " TO " + std::to_string(r.y2) + ": FOR X = " +
         std::to_string(r.x1) + " TO " + std::to_string(r.x2) + ": PRINT #1, POINT(X, Y): NEXT X: NEXT Y");
    line("CLOSE #1");
  }
  line("SYSTEM");
  return program.str();
}

inline std::vector<int> Numbers(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istream_iterator<int>(in), std::istream_iterator<int>()};
}

inline std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the statements in `dir` and gives the colour index PC-BASIC drew at each pixel of the rectangle,
// row by row (empty when it did not run; OUT.TXT in `dir` then says why).
inline std::vector<int> RedrawnPixels(const std::filesystem::path& dir,
                                      const std::vector<std::string>& statements, const PcBasicRectangle& r) {
  {
    std::ofstream program(dir / "P.BAS", std::ios::binary);
    program << PcBasicProgram(statements, r);
  }
  const std::string command =
      "cd '" + dir.string() + "' && timeout 20 pcbasic P.BAS -n -q -o=OUT.TXT </dev/null >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  const std::vector<int> low = Numbers(dir / "LO.TXT");
  const std::vector<int> high = Numbers(dir / "HI.TXT");
  if (low.size() != high.size()) return {};
  std::vector<int> pixels;
  for (std::size_t i = 0; i < low.size(); ++i) pixels.push_back(high[i] * 16 + low[i]);
  return pixels;
}

}  // namespace tintor::testing
