// JASC-PAL palettes of any bytes.
#include "format/jasc_format.h"
#include "fuzz/fuzz_text_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The encoder takes just the colours, so no wrapper is needed here.
  CheckTextPalette(std::span(data, size), tintor::DecodeJascFile, tintor::EncodeJascFile);
  return 0;
}
