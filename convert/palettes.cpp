#include "convert/palettes.h"

#include <filesystem>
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

ColourList DecodePalette(FileType type, std::span<const std::uint8_t> bytes) {
  // The editor reads the records it needs whatever follows them.
  if (type == FileType::Pal && !LooksLikeJascFile(bytes)) return ColoursOfTable(DecodePalFile(bytes));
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
