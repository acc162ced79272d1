#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/colour_list.h"

namespace tintor {

// The lines of a text file, ended by LF, CR LF or the end of the bytes; each without its line end and
// without blanks or tabs at its ends. A last line that is empty (the file ended with a line end) is not
// counted.
std::vector<std::string_view> TextLines(std::span<const std::uint8_t> bytes);

// The line split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view line);

// The value of a hexadecimal digit (either case), or -1.
int HexDigitValue(char c);

// A whole decimal number 0..max, or nothing.
std::optional<int> DecimalNumber(std::string_view word, int max);

// The reason a line of a text file is refused, naming the line (counted from 1).
FormatError LineError(std::size_t line_index, const std::string& what);

// The colour of the first three words, red, green and blue levels 0..255 in decimal; throws LineError.
Rgb8 DecimalColour(std::span<const std::string_view> words, std::size_t line_index);

}  // namespace tintor
