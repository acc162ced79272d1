/*
 * Converts between the text of a GIMP palette and a ColourList. Decoding insists on the magic
 * first line, then sends each later line that is not blank, a comment or a header through
 * ColourLine. Encoding writes the same layout, naming each colour by its index.
 */
#include "format/gpl_format.h"

#include <cstdio>
#include <string>

#include "format/text_lines.h"

namespace tintor {

namespace {

constexpr std::string_view kMagic = "GIMP Palette";
constexpr int kColumns = 16;

bool IsHeaderLine(std::string_view line) {
  return line.starts_with("Name:") || line.starts_with("Columns:");
}

// Words past the third belong to the colour's name, so only fewer than three are refused.
Rgb8 ColourLine(std::string_view line, std::size_t line_index) {
  const std::vector<std::string_view> words = Words(line);
  if (words.size() < 3) throw LineError(line_index, "a colour needs red, green and blue");
  return DecimalColour(words, line_index);
}

// A line feed left in the name would end the Name line early, and the rest would be read as a line
// of its own. The cast keeps bytes from 0x80 up from comparing as negative where char is signed.
std::string PrintableName(std::string_view name) {
  std::string printable(name);
  for (char& c : printable) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return printable;
}

}  // namespace

ColourList DecodeGplFile(std::span<const std::uint8_t> bytes) {
  const std::vector<std::string_view> lines = TextLines(bytes);
  if (lines.empty() || lines[0] != kMagic) throw FormatError{"no \"GIMP Palette\" on the first line"};
  ColourList colours;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line.front() == '#' || IsHeaderLine(line)) continue;
    if (colours.size() == kMaxPaletteColours) throw LineError(i, "more than 256 colours");
    colours.push_back(ColourLine(line, i));
  }
  if (colours.empty()) throw FormatError{"no colours"};
  return colours;
}

std::vector<std::uint8_t> EncodeGplFile(const ColourList& colours, std::string_view name) {
  std::string text = std::string(kMagic) + "\nName: " + PrintableName(name) +
                     "\nColumns: " + std::to_string(kColumns) + "\n#\n";
  for (std::size_t i = 0; i < colours.size(); ++i) {
    char line[64] = {};
    // The longest line, with a 20-digit index, takes 39 characters and the closing zero, so 64
    // bytes hold it.
    std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %zu\n", colours[i].red, colours[i].green,
                  colours[i].blue, i);
    text += line;
  }
  return {text.begin(), text.end()};
}

}  // namespace tintor
