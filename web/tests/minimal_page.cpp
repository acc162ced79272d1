// The floor the page's start is measured against: an Emscripten page that draws one frame on a canvas.
#include <emscripten.h>

#include <vector>

// clang-format off
EM_JS(void, minimal_put_frame, (const void* rgba, int width, int height), {
  var canvas = document.getElementById("screen");
  canvas.width = width;
  canvas.height = height;
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext("2d", {alpha: false}).putImageData(new ImageData(bytes, width, height), 0, 0);
  performance.mark("tintor-first-frame");
});
// clang-format on

int main() {
  std::vector<unsigned> pixels(640 * 200, 0xFFAAAAAAU);
  minimal_put_frame(pixels.data(), 640, 200);
  return 0;
}
