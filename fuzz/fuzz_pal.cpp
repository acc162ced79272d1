// A palette file of any bytes: every record read stays inside the file's bytes (or reads 0 past its end),
// and the display takes the table or refuses it whole.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/basic_error.h"
#include "platform/dos_files.h"
#include "platform/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = [] {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tintor-fuzz-pal-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  {
    std::ofstream out(dir / "FUZZ.PAL", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tintor::DosFiles files(dir);
  tintor::PaletteTable table{};
  files.OpenRecordFile("FUZZ.PAL");
  for (int n = 1; n <= 256; ++n) table[static_cast<std::size_t>(n - 1)] = files.ReadRecordValue(n);
  files.CloseFile();
  tintor::Screen screen;
  const tintor::Rgb6 before = screen.PaletteEntry(0);
  try {
    screen.SetPalette(table);
  } catch (const tintor::BasicError& refused) {
    if (refused.number != 5) std::abort();
    const tintor::Rgb6 after = screen.PaletteEntry(0);
    if (after.red != before.red || after.green != before.green || after.blue != before.blue) std::abort();
  }
  return 0;
}
