// The PNG encoder of the page: libpng is not there, so the page's script (fast-png, from npm) encodes
// the screenshot, as the same indexed PNG of the screen's indices and palette.
#include <emscripten.h>

#include <cstdlib>

#include "dosfs/basic_error.h"
#include "format/png_format.h"

// Encodes into memory it allocates (malloc) and returns, its length at *length; waits (through Asyncify) for
// the page's encoder while it is still being loaded, and returns null when the page could not load it.
// clang-format off
EM_JS(std::uint8_t*, tintor_encode_indexed_png, (int width, int height, const std::uint8_t* indices,
                                                 const std::uint8_t* palette, int colours, int* length), {
  var encode = function() {
    var bytes = Module["tintorEncodeIndexedPng"](width, height, HEAPU8.slice(indices, indices + width * height),
                                                 HEAPU8.slice(palette, palette + colours * 3));
    if (!bytes) return 0;
    var out = _malloc(bytes.length);
    HEAPU8.set(bytes, out);
    HEAP32[length >> 2] = bytes.length;
    return out;
  };
  // A sleep's rewind calls this again, to end in Asyncify.handleSleep.
  if (Asyncify.state === Asyncify.State.Normal) {
    var out = encode();
    if (out) return out;
  }
  return Asyncify.handleSleep(function(wakeUp) {
    Module["tintorLoadPngEncoder"]().then(function() { wakeUp(encode()); }, function() { wakeUp(0); });
  });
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
  // The page says why; the screenshot tells that it was not saved.
  if (encoded == nullptr) throw BasicError{error::kPathFileAccessError};
  std::vector<std::uint8_t> bytes(encoded, encoded + length);
  std::free(encoded);
  return bytes;
}

}  // namespace tintor
