// Writes the files that go beside the program: make_data <output directory> <manual text>.
//   DEFAULT.PAL  the start-up palette
//   TOOLS.ICO    the tool-panel picture
//   TINTOR.DOC   the user's manual, with DOS line ends
//   tintor.png   the icon of the desktop entry
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>

#include "data/app_icon.h"
#include "data/default_palette.h"
#include "data/tool_panel.h"
#include "format/pal_format.h"

namespace {

void WriteFile(const std::filesystem::path& path, std::span<const char> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  WriteFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every line end becomes CR LF, whether the source has LF or CR LF; the last line is ended too.
std::string WithDosLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 40);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_data <output directory> <manual text>\n";
    return 2;
  }
  try {
    const std::filesystem::path out_dir = argv[1];
    WriteBytes(out_dir / "DEFAULT.PAL", tintor::EncodePalFile(tintor::DefaultPalette()));
    WriteBytes(out_dir / "TOOLS.ICO", tintor::ToolsIcoFile());
    WriteFile(out_dir / "TINTOR.DOC", WithDosLineEnds(ReadText(argv[2])));
    WriteBytes(out_dir / "tintor.png", tintor::AppIconPng());
  } catch (const std::exception& e) {
    std::cerr << "make_data: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
