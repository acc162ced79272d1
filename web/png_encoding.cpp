// The PNG encoder of the page: libpng is not there, so the page's script (fast-png, from npm) encodes
// the screenshot, as the same indexed PNG of the screen's indices and palette.
#include <emscripten.h>

#include <cstdlib>

#include "format/png_format.h"

// Encodes into memory it allocates (malloc) and returns, its length at *length.
// clang-format off
EM_JS(std::uint8_t*, tintor_encode_indexed_png, (int width, int height, const std::uint8_t* indices,
                                                 const std::uint8_t* palette, int colours, int* length), {
  var bytes = Module["tintorEncodeIndexedPng"](width, height, HEAPU8.slice(indices, indices + width * height),
                                               HEAPU8.slice(palette, palette + colours * 3));
  var out = _malloc(bytes.length);
  HEAPU8.set(bytes, out);
  HEAP32[length >> 2] = bytes.length;
  return out;
});
// clang-format on

namespace tintor {

std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const ColourList& palette) {
  std::vector<std::uint8_t> rgb;
  for (const Rgb8& colour : palette) rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
  int length = 0;
  std::uint8_t* encoded = tintor_encode_indexed_png(width, height, indices.data(), rgb.data(),
                                                    static_cast<int>(palette.size()), &length);
  std::vector<std::uint8_t> bytes(encoded, encoded + length);
  std::free(encoded);
  return bytes;
}

}  // namespace tintor
