// Lists of RRGGBB colours of any bytes.
#include "format/hex_format.h"
#include "fuzz/fuzz_text_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckTextPalette(std::span(data, size), tintor::DecodeHexFile, tintor::EncodeHexFile);
  return 0;
}
