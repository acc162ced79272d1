/*
 * Converts between JASC-PAL text and a ColourList. Decoding goes down the fixed order of magic,
 * version, count and colours, each step relying on the earlier checks having thrown.
 * LooksLikeJascFile compares only the leading bytes, so a file it accepts can still fail to
 * decode.
 */
#include "format/jasc_format.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "format/text_lines.h"

namespace tintor {

namespace {

constexpr std::string_view kMagic = "JASC-PAL";
constexpr std::string_view kVersion = "0100";
constexpr std::size_t kFirstColourLine = 3;

// Exactly three words are wanted, so a colour name after the numbers is refused.
Rgb8 ColourLine(std::string_view line, std::size_t line_index) {
  const std::vector<std::string_view> words = Words(line);
  if (words.size() != 3) throw LineError(line_index, "a colour is red, green and blue");
  return DecimalColour(words, line_index);
}

}  // namespace

bool LooksLikeJascFile(std::span<const std::uint8_t> bytes) {
  // The size is compared first, as std::equal would otherwise read past the end of a shorter file.
  return bytes.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), bytes.begin());
}

ColourList DecodeJascFile(std::span<const std::uint8_t> bytes) {
  const std::vector<std::string_view> lines = TextLines(bytes);
  if (lines.empty() || lines[0] != kMagic) throw FormatError{"no \"JASC-PAL\" on the first line"};
  if (lines.size() < 2 || lines[1] != kVersion) throw LineError(1, "the version is not 0100");
  const std::optional<int> count =
      lines.size() > 2 ? DecimalNumber(lines[2], static_cast<int>(kMaxPaletteColours)) : std::nullopt;
  if (!count || *count == 0) throw LineError(2, "the number of colours is not 1 to 256");
  const auto wanted = static_cast<std::size_t>(*count);
  // A count of 16 needs 3 + 16 = 19 lines; a file of 10 is reported as ending after 7 of its 16
  // colours. The count came from the third line, so the subtraction cannot go below zero.
  if (lines.size() < kFirstColourLine + wanted) {
    throw FormatError{"the file ends after " + std::to_string(lines.size() - kFirstColourLine) + " of its " +
                      std::to_string(wanted) + " colours"};
  }
  ColourList colours;
  // Lines after the declared number of colours are not looked at.
  for (std::size_t i = 0; i < wanted; ++i) {
    colours.push_back(ColourLine(lines[kFirstColourLine + i], kFirstColourLine + i));
  }
  return colours;
}

std::vector<std::uint8_t> EncodeJascFile(const ColourList& colours) {
  std::string text =
      std::string(kMagic) + "\r\n" + std::string(kVersion) + "\r\n" + std::to_string(colours.size()) + "\r\n";
  for (const Rgb8& colour : colours) {
    text += std::to_string(colour.red) + ' ' + std::to_string(colour.green) + ' ' +
            std::to_string(colour.blue) + "\r\n";
  }
  return {text.begin(), text.end()};
}

}  // namespace tintor
