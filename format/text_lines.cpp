/*
 * Splits a text file's bytes into trimmed lines and words, and reads numbers and colours from
 * words. TextLines and Words return views into the caller's memory, which must outlive them. Line
 * indexes count from 0 until LineError adds 1 for the message.
 */
#include "format/text_lines.h"

#include <array>
#include <charconv>

namespace tintor {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  // A text of blanks alone must return here, since substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::vector<std::string_view> TextLines(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // The CR goes before trimming because it is not among the blanks; left in place, it would also
    // shield blanks in front of it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(Trimmed(line));
    // Steps over the LF, so "a\n\n" gives "a" and one empty line.
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = line.find_first_not_of(kBlanks);
  while (start != std::string_view::npos) {
    // The last word has no blank after it; min turns that npos into the line's length, and the
    // next search then ends the loop.
    const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
    words.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(kBlanks, end);
  }
  return words;
}

std::optional<int> DecimalNumber(std::string_view word, int max) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  // The stop test refuses trailing characters, as in "12x"; a number too large for int arrives as
  // an error.
  if (word.empty() || error != std::errc{} || stop != end || value < 0 || value > max) return std::nullopt;
  return value;
}

FormatError LineError(std::size_t line_index, const std::string& what) {
  return FormatError{"line " + std::to_string(line_index + 1) + ": " + what};
}

// The caller must pass at least three words, as the count is not checked here; further words are
// ignored.
Rgb8 DecimalColour(std::span<const std::string_view> words, std::size_t line_index) {
  std::array<std::uint8_t, 3> levels{};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::optional<int> level = DecimalNumber(words[i], 255);
    if (!level) throw LineError(line_index, "\"" + std::string(words[i]) + "\" is not a level from 0 to 255");
    levels[i] = static_cast<std::uint8_t>(*level);
  }
  return {levels[0], levels[1], levels[2]};
}

}  // namespace tintor
