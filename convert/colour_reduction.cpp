#include "convert/colour_reduction.h"

#include <libimagequant.h>
#include <omp.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tintor {

namespace {

// The two lowest bits of each 8-bit level are lost on the display (levels of 6 bits): the quantizer need
// not tell colours apart by them.
constexpr int kDisplayLostBits = 2;
constexpr float kFullDithering = 1.0F;

// libimagequant works on libgomp's threads, which spin while they wait for work (libgomp reads how long from
// its environment as the program loads, too early for the program to change it). They pay only from about
// two megapixels up: below that one thread takes about as long, at a fraction of the CPU.
constexpr std::size_t kThreadedPixels = 2'000'000;

// The threads that the parallel work started on this thread gets, while this lives.
class OpenMpThreads {
 public:
  explicit OpenMpThreads(int count) { omp_set_num_threads(count); }
  ~OpenMpThreads() { omp_set_num_threads(before_); }
  OpenMpThreads(const OpenMpThreads&) = delete;
  OpenMpThreads& operator=(const OpenMpThreads&) = delete;

 private:
  int before_ = omp_get_max_threads();
};

template <typename T, void (*Destroy)(T*)>
struct Releaser {
  void operator()(T* object) const { Destroy(object); }
};
using Attributes = std::unique_ptr<liq_attr, Releaser<liq_attr, liq_attr_destroy>>;
using Image = std::unique_ptr<liq_image, Releaser<liq_image, liq_image_destroy>>;
using Result = std::unique_ptr<liq_result, Releaser<liq_result, liq_result_destroy>>;

void Check(liq_error error) {
  if (error != LIQ_OK) throw std::runtime_error("libimagequant failed (error " + std::to_string(error) + ")");
}

}  // namespace

Picture ReduceColours(const Picture& picture, Dither dither) {
  const OpenMpThreads threads(picture.Pixels() < kThreadedPixels ? 1 : omp_get_max_threads());
  std::vector<std::uint8_t> rgba;
  rgba.reserve(picture.Pixels() * 4);
  for (const Rgb8& colour : picture.colours)
    rgba.insert(rgba.end(), {colour.red, colour.green, colour.blue, 255});
  const Attributes attributes(liq_attr_create());
  if (!attributes) throw std::bad_alloc();
  Check(liq_set_max_colors(attributes.get(), static_cast<int>(kMaxPaletteColours)));
  Check(liq_set_min_posterization(attributes.get(), kDisplayLostBits));
  const Image image(liq_image_create_rgba(attributes.get(), rgba.data(), picture.width, picture.height, 0));
  if (!image) throw std::bad_alloc();
  liq_result* quantized = nullptr;
  Check(liq_image_quantize(image.get(), attributes.get(), &quantized));
  const Result result(quantized);
  Check(liq_set_dithering_level(result.get(), dither == Dither::On ? kFullDithering : 0.0F));
  Picture indexed{picture.width, picture.height, {}, std::vector<std::uint8_t>(picture.Pixels()), {}};
  Check(liq_write_remapped_image(result.get(), image.get(), indexed.indices.data(), indexed.indices.size()));
  const liq_palette* palette = liq_get_palette(result.get());
  for (unsigned i = 0; i < palette->count; ++i) {
    indexed.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
  }
  return indexed;
}

}  // namespace tintor
