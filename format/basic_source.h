#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tintor {

// QuickBASIC's longest line.
inline constexpr std::size_t kMaxBasicLineLength = 255;

// A BASIC source as QuickBASIC 4.5 and QB64 read it: lines of at most 255 characters, each ended by CR LF.
class BasicSource {
 public:
  // A line as it stands; one longer than QuickBASIC's limit is a fault of the code that makes it.
  void Line(std::string_view text);
  // A comment of one line or more: "' " and the words, broken between words to fit.
  void Comment(std::string_view text);
  // The label (as "NAME:") and then DATA lines of the values, as many to a line as `per_line`.
  void Data(std::string_view label, std::span<const std::string> values, std::size_t per_line);

  std::vector<std::uint8_t> Bytes() const;

 private:
  std::string text_;
};

// A word as a hexadecimal constant: &H0 to &HFFFF.
std::string HexConstant(std::uint16_t word);

// The DATA values of words (hexadecimal) and of numbers (decimal).
std::vector<std::string> HexValues(std::span<const std::uint16_t> words);
std::vector<std::string> DecimalValues(std::span<const std::size_t> numbers);

// Whether a BASIC string constant can hold the text: printable ASCII without a quote, which would end it.
bool FitsInBasicString(std::string_view text);

// The name by which a program in `program`'s folder opens `file`: the name alone when both are in one
// folder, else as given.
std::string FileNameFrom(std::string_view program, std::string_view file);

}  // namespace tintor
