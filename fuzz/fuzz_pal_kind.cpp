// A .pal file of any bytes, told apart as a JASC palette or the editor's records and read as that. Records
// always make a table; its colours are refused with a reason or, written back as records, read the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "format/jasc_format.h"
#include "format/pal_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    if (tintor::LooksLikeJascFile(bytes)) {
      const tintor::ColourList colours = tintor::DecodeJascFile(bytes);
      if (colours.empty() || colours.size() > tintor::kMaxPaletteColours) std::abort();
      return 0;
    }
    const tintor::ColourList colours = tintor::ColoursOfTable(tintor::DecodePalFile(bytes));
    if (colours.size() != 256) std::abort();
    const tintor::PaletteTable table = tintor::TableOfColours(colours);
    if (tintor::ColoursOfTable(tintor::DecodePalFile(tintor::EncodePalFile(table))) != colours) std::abort();
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
  }
  return 0;
}
