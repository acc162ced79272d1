// Any bytes as a palette file, read as the file layer reads one: each entry is the 4 bytes at the start of
// its record, 0 past the end. A table of palette values (components 0..63, or -1 for "unchanged") is then
// given to the display, which must take it exactly. (The display's refusal of a table holding another
// value, all or nothing, is the screen tests' business: the error thrown for most inputs would cost the
// fuzzer a third of its speed.)
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "format/pal_format.h"
#include "vga/screen.h"

// The checks are left out of the coverage the fuzzer follows: it is guided by the reader, and the checks'
// own loops would cost more than the reader.
#define TINTOR_CHECK __attribute__((no_sanitize("coverage")))

namespace {

using Colours = std::array<tintor::Rgb6, 256>;

TINTOR_CHECK void CheckEntries(std::span<const std::uint8_t> file, const tintor::PaletteTable& table) {
  for (std::size_t n = 0; n < table.size(); ++n) {
    const std::size_t offset = n * tintor::kPalRecordBytes;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && offset + i < file.size(); ++i)
      value |= static_cast<std::uint32_t>(file[offset + i]) << (8 * i);
    if (table[n] != static_cast<std::int32_t>(value)) std::abort();
  }
}

TINTOR_CHECK bool HoldsPaletteValues(const tintor::PaletteTable& table) {
  for (const std::int32_t value : table) {
    const auto bytes = static_cast<std::uint32_t>(value);
    const bool valid =
        value == tintor::kPaletteUnchanged || ((bytes & 0xFF) <= 63 && ((bytes >> 8) & 0xFF) <= 63 &&
                                               ((bytes >> 16) & 0xFF) <= 63 && (bytes >> 24) == 0);
    if (!valid) return false;
  }
  return true;
}

TINTOR_CHECK void CheckTaken(const tintor::PaletteTable& table, const Colours& before, const Colours& after) {
  for (std::size_t n = 0; n < table.size(); ++n) {
    const tintor::Rgb6 shown = after[n];
    const bool same_as_before =
        shown.red == before[n].red && shown.green == before[n].green && shown.blue == before[n].blue;
    if (table[n] == tintor::kPaletteUnchanged
            ? !same_as_before
            : tintor::PackPalette(shown.red, shown.green, shown.blue) != table[n]) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const tintor::PaletteTable table = tintor::DecodePalFile(file);
  CheckEntries(file, table);
  if (!HoldsPaletteValues(table)) return 0;
  static tintor::Screen screen;
  const Colours before = screen.Palette();
  screen.SetPalette(table);
  CheckTaken(table, before, screen.Palette());
  return 0;
}
