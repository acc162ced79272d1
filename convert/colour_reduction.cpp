#include "convert/colour_reduction.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace tintor {

namespace {

// The two lowest bits of each 8-bit level are lost on the display (levels of 6 bits): the quantizer need
// not tell colours apart by them.
constexpr int kDisplayLostBits = 2;
constexpr float kFullDithering = 1.0F;

std::uint32_t Key(const Rgb8& colour) {
  return static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 |
         colour.blue;
}

std::vector<Rgb8> ColoursOf(const Picture& picture) {
  if (!picture.Indexed()) return picture.colours;
  std::vector<Rgb8> colours(picture.Pixels());
  std::transform(picture.indices.begin(), picture.indices.end(), colours.begin(),
                 [&picture](std::uint8_t index) { return picture.palette[index]; });
  return colours;
}

// The picture's own colours as its palette, when it has no more than a palette holds.
std::optional<Picture> WithItsOwnColours(const Picture& picture) {
  Picture indexed{picture.width, picture.height, {}, std::vector<std::uint8_t>(picture.Pixels()), {}};
  std::unordered_map<std::uint32_t, std::uint8_t> index_of;
  for (std::size_t i = 0; i < picture.colours.size(); ++i) {
    const Rgb8 colour = picture.colours[i];
    const auto [found, added] = index_of.try_emplace(Key(colour), static_cast<std::uint8_t>(index_of.size()));
    if (added) {
      if (indexed.palette.size() == kMaxPaletteColours) return std::nullopt;
      indexed.palette.push_back(colour);
    }
    indexed.indices[i] = found->second;
  }
  return indexed;
}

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

Picture WithQuantizedColours(const Picture& picture, Dither dither) {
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

int DistanceSquared(int red, int green, int blue, const Rgb8& colour) {
  const int dr = red - colour.red;
  const int dg = green - colour.green;
  const int db = blue - colour.blue;
  return dr * dr + dg * dg + db * db;
}

// The nearest colour of the palette, the first of equally near ones, remembered for each colour asked.
class NearestColour {
 public:
  explicit NearestColour(const ColourList& palette) : palette_(palette) {}

  std::uint8_t Of(const Rgb8& colour) {
    const auto [found, added] = known_.try_emplace(Key(colour), 0);
    if (added) found->second = Search(colour);
    return found->second;
  }

 private:
  std::uint8_t Search(const Rgb8& colour) const {
    std::size_t best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const int distance = DistanceSquared(colour.red, colour.green, colour.blue, palette_[i]);
      if (distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
    return static_cast<std::uint8_t>(best);
  }

  const ColourList& palette_;
  std::unordered_map<std::uint32_t, std::uint8_t> known_;
};

std::uint8_t Clamped(int level) {
  return static_cast<std::uint8_t>(std::clamp(level, 0, 255));
}

// Floyd-Steinberg: each pixel's error goes 7/16 right, 3/16 below left, 5/16 below, 1/16 below right.
std::vector<std::uint8_t> DiffusedIndices(const Picture& picture, const std::vector<Rgb8>& colours,
                                          NearestColour& nearest, const ColourList& palette) {
  const auto width = static_cast<std::size_t>(picture.width);
  std::vector<std::array<int, 3>> errors(2 * (width + 2), {0, 0, 0});
  std::vector<std::uint8_t> indices(colours.size());
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    std::array<int, 3>* row = errors.data() + (y % 2) * (width + 2) + 1;
    std::array<int, 3>* below = errors.data() + ((y + 1) % 2) * (width + 2) + 1;
    std::fill(below - 1, below + width + 1, std::array<int, 3>{0, 0, 0});
    for (std::size_t x = 0; x < width; ++x) {
      const Rgb8 source = colours[y * width + x];
      const std::array<int, 3> wanted = {source.red + row[x][0] / 16, source.green + row[x][1] / 16,
                                         source.blue + row[x][2] / 16};
      const std::uint8_t index = nearest.Of({Clamped(wanted[0]), Clamped(wanted[1]), Clamped(wanted[2])});
      indices[y * width + x] = index;
      const Rgb8 got = palette[index];
      const std::array<int, 3> error = {wanted[0] - got.red, wanted[1] - got.green, wanted[2] - got.blue};
      for (std::size_t c = 0; c < 3; ++c) {
        row[x + 1][c] += error[c] * 7;
        below[x - 1][c] += error[c] * 3;
        below[x][c] += error[c] * 5;
        below[x + 1][c] += error[c];
      }
    }
  }
  return indices;
}

}  // namespace

Picture ReduceColours(const Picture& picture, Dither dither) {
  if (picture.Indexed()) return picture;
  if (std::optional<Picture> exact = WithItsOwnColours(picture)) return std::move(*exact);
  return WithQuantizedColours(picture, dither);
}

Picture MapToPalette(const Picture& picture, const ColourList& palette, Dither dither) {
  const std::vector<Rgb8> colours = ColoursOf(picture);
  NearestColour nearest(palette);
  Picture mapped{picture.width, picture.height, palette, {}, {}};
  if (dither == Dither::On) {
    mapped.indices = DiffusedIndices(picture, colours, nearest, palette);
  } else {
    mapped.indices.resize(colours.size());
    std::transform(colours.begin(), colours.end(), mapped.indices.begin(),
                   [&nearest](const Rgb8& colour) { return nearest.Of(colour); });
  }
  return mapped;
}

}  // namespace tintor
