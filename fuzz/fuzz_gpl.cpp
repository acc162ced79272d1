// GIMP palettes of any bytes.
#include "format/gpl_format.h"
#include "fuzz/fuzz_text_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // EncodeGplFile also takes a palette name; the lambda fixes it, giving the one-argument encoder
  // CheckTextPalette calls.
  CheckTextPalette(std::span(data, size), tintor::DecodeGplFile,
                   [](const tintor::ColourList& colours) { return tintor::EncodeGplFile(colours, "fuzz"); });
  return 0;
}
