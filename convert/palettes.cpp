#include "convert/palettes.h"

#include <filesystem>
#include <string>

#include "format/gpl_format.h"
#include "format/hex_format.h"
#include "format/jasc_format.h"
#include "format/pal_format.h"

namespace tintor {

namespace {

constexpr std::size_t kPalEntryBytes = 4;

void CheckTextPaletteLength(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxTextPaletteBytes) throw FormatError{"too long for a palette (over 1 MiB)"};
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

}  // namespace

ColourList ReadPal(std::span<const std::uint8_t> bytes) {
  if (!LooksLikeJascFile(bytes)) return DecodePalRecords(bytes);
  CheckTextPaletteLength(bytes);
  return DecodeJascFile(bytes);
}

ColourList ReadGpl(std::span<const std::uint8_t> bytes) {
  CheckTextPaletteLength(bytes);
  return DecodeGplFile(bytes);
}

ColourList ReadHex(std::span<const std::uint8_t> bytes) {
  CheckTextPaletteLength(bytes);
  return DecodeHexFile(bytes);
}

void WritePal(DosFiles& files, const std::string& name, const ColourList& colours, const Options& options) {
  files.WriteFileBytes(name, options.pal_form == PalForm::Jasc ? EncodeJascFile(colours)
                                                               : EncodePalFile(TableOfColours(colours)));
}

void WriteGpl(DosFiles& files, const std::string& name, const ColourList& colours, const Options&) {
  files.WriteFileBytes(name, EncodeGplFile(colours, std::filesystem::path(name).stem().string()));
}

void WriteHex(DosFiles& files, const std::string& name, const ColourList& colours, const Options&) {
  files.WriteFileBytes(name, EncodeHexFile(colours));
}

}  // namespace tintor
