#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tintor {

// The lines of a text file, ended by LF, CR LF or the end of the bytes; each without its line end and
// without blanks or tabs at its ends. A last line that is empty (the file ended with a line end) is not
// counted.
std::vector<std::string_view> TextLines(std::span<const std::uint8_t> bytes);

// The line split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view line);

// A whole decimal number 0..max, or nothing.
std::optional<int> DecimalNumber(std::string_view word, int max);

}  // namespace tintor
