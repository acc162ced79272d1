/*
 * Builds the text of a BASIC program in one growing string. Comment and Data compose their lines
 * and pass them to Line, which alone adds to that string, so the length limit holds for them too;
 * the free functions prepare constants and file names.
 */
#include "format/basic_source.h"

#include <algorithm>
#include <stdexcept>

namespace tintor {

void BasicSource::Line(std::string_view text) {
  // The limit leaves out the CR LF, and the check comes first so that a refused line adds nothing.
  if (text.size() > kMaxBasicLineLength) throw std::logic_error("a BASIC line over 255 characters");
  text_.append(text).append("\r\n");
}

void BasicSource::Comment(std::string_view text) {
  constexpr std::size_t kWidth = 110;  // short enough to read in QuickBASIC's editor without scrolling far
  std::string line = "'";
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // A line of 100 characters still takes a word of 9 (100 + 1 + 9 = 110). The size test keeps an
    // overlong first word from leaving an empty comment line before it.
    if (line.size() > 1 && line.size() + 1 + word.size() > kWidth) {
      Line(line);
      line = "'";
    }
    line.append(" ").append(word);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  Line(line);
}

void BasicSource::Data(std::string_view label, std::span<const std::string> values, std::size_t per_line) {
  Line(std::string(label) + ":");
  // `per_line` must be at least 1, or `start` would never advance. Ten values at 4 a line give
  // lines of 4, 4 and 2.
  for (std::size_t start = 0; start < values.size(); start += per_line) {
    std::string line = "DATA ";
    for (std::size_t i = start; i < std::min(values.size(), start + per_line); ++i) {
      if (i > start) line += ',';
      line += values[i];
    }
    Line(line);
  }
}

std::vector<std::uint8_t> BasicSource::Bytes() const {
  return {text_.begin(), text_.end()};
}

std::string HexConstant(std::uint16_t word) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  // Digits come lowest first, so each goes in front: 300 gives C, 2, 1, hence &H12C. Testing at
  // the end gives 0 its one digit.
  do {
    digits.insert(digits.begin(), kDigits[word % 16]);
    word = static_cast<std::uint16_t>(word / 16);
  } while (word != 0);
  return "&H" + digits;
}

std::vector<std::string> HexValues(std::span<const std::uint16_t> words) {
  std::vector<std::string> values;
  for (const std::uint16_t word : words) values.push_back(HexConstant(word));
  return values;
}

std::vector<std::string> DecimalValues(std::span<const std::size_t> numbers) {
  std::vector<std::string> values;
  for (const std::size_t number : numbers) values.push_back(std::to_string(number));
  return values;
}

bool FitsInBasicString(std::string_view text) {
  // Bytes above 127 fail whether char is signed or not.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~' && c != '"'; });
}

std::string FileNameFrom(std::string_view program, std::string_view file) {
  const auto folder = [](std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
  };
  // Folders are compared as text, so "./a.bas" and "b.bsv" count as apart.
  if (folder(program) != folder(file)) return std::string(file);
  return std::string(file.substr(folder(file).size()));
}

}  // namespace tintor
