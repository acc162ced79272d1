#include "convert/palettes.h"

#include <filesystem>
#include <string>
#include <vector>

#include "convert/file_problem.h"
#include "format/gpl_format.h"
#include "format/hex_format.h"
#include "format/jasc_format.h"
#include "format/pal_format.h"

namespace tintor {

namespace {

// Far more than any palette of 256 colours in text, however commented.
constexpr std::size_t kMaxTextPaletteBytes = std::size_t{1} << 20;
constexpr std::size_t kPalEntryBytes = 4;

ColourList DecodeTextPalette(FileType type, std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxTextPaletteBytes) throw FormatError{"too long for a palette (over 1 MiB)"};
  switch (type) {
    case FileType::Gpl:
      return DecodeGplFile(bytes);
    case FileType::Hex:
      return DecodeHexFile(bytes);
    default:
      return DecodeJascFile(bytes);
  }
}

// The editor reads the records it needs whatever follows them, and a record past the end of a short file as
// black; a file too short for its first entry holds no palette at all.
ColourList DecodePalRecords(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) throw FormatError{"the file is empty: no palette"};
  if (bytes.size() < kPalEntryBytes) {
    throw FormatError{"the file is " + std::to_string(bytes.size()) +
                      " bytes long, too short for a palette (an entry takes 4)"};
  }
  return ColoursOfTable(DecodePalFile(bytes));
}

ColourList DecodePalette(FileType type, std::span<const std::uint8_t> bytes) {
  if (type == FileType::Pal && !LooksLikeJascFile(bytes)) return DecodePalRecords(bytes);
  return DecodeTextPalette(type, bytes);
}

std::vector<std::uint8_t> EncodePalette(const std::string& name, FileType type, const ColourList& colours,
                                        PalForm pal_form) {
  switch (type) {
    case FileType::Gpl:
      return EncodeGplFile(colours, std::filesystem::path(name).stem().string());
    case FileType::Hex:
      return EncodeHexFile(colours);
    default:
      return pal_form == PalForm::Jasc ? EncodeJascFile(colours) : EncodePalFile(TableOfColours(colours));
  }
}

}  // namespace

ColourList ReadPalette(DosFiles& files, const std::string& name, FileType type) {
  return OnFile(name,
                [&] { return DecodePalette(type, files.ReadFileBytes(name, kMaxTextPaletteBytes + 1)); });
}

void WritePalette(DosFiles& files, const std::string& name, FileType type, const ColourList& colours,
                  PalForm pal_form) {
  OnFile(name, [&] { files.WriteFileBytes(name, EncodePalette(name, type, colours, pal_form)); });
}

}  // namespace tintor
