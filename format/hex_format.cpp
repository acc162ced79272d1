/*
 * Reads and writes a palette as one six-digit hexadecimal colour a line. Decoding passes each
 * non-empty line to ColourOf, which returns nothing for a malformed one, and the caller turns that
 * into a FormatError with the line's number. Encoding splits each level back into two digits.
 */
#include "format/hex_format.h"

#include <string>
#include <string_view>

#include "format/text_lines.h"

namespace tintor {

namespace {

constexpr std::size_t kDigits = 6;
constexpr char kHexDigits[] = "0123456789abcdef";

std::optional<Rgb8> ColourOf(std::string_view line) {
  if (line.starts_with('#')) line.remove_prefix(1);
  // With exactly six characters left, the highest index read below, 2 * 2 + 1 = 5, is in range.
  if (line.size() != kDigits) return std::nullopt;
  std::uint8_t levels[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = HexDigitValue(line[2 * i]);
    const int low = HexDigitValue(line[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The digits "80" give 8 * 16 + 0 = 128.
    levels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Rgb8{levels[0], levels[1], levels[2]};
}

}  // namespace

ColourList DecodeHexFile(std::span<const std::uint8_t> bytes) {
  const std::vector<std::string_view> lines = TextLines(bytes);
  ColourList colours;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    // Skipped blank lines still count, so the number matches the file as an editor shows it.
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    const std::optional<Rgb8> colour = ColourOf(lines[i]);
    if (!colour) throw FormatError{where + "not a colour RRGGBB of hexadecimal digits"};
    if (colours.size() == kMaxPaletteColours) throw FormatError{where + "more than 256 colours"};
    colours.push_back(*colour);
  }
  if (colours.empty()) throw FormatError{"no colours"};
  return colours;
}

std::vector<std::uint8_t> EncodeHexFile(const ColourList& colours) {
  std::string text;
  for (const Rgb8& colour : colours) {
    for (const std::uint8_t level : {colour.red, colour.green, colour.blue}) {
      text += kHexDigits[level >> 4];
      text += kHexDigits[level & 0xF];
    }
    text += '\n';
  }
  return {text.begin(), text.end()};
}

}  // namespace tintor
