/*
 * Gives pictures a palette in two ways: by collecting a true-colour picture's own colours, or by
 * replacing each pixel with an entry of a given palette. The first gives up at the first colour
 * that no longer fits. The second expands the picture to one colour a pixel and looks each up,
 * with or without error diffusion, through a search that remembers its answers by packed colour.
 */
#include "format/palette_mapping.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

namespace tintor {

namespace {

// Eight bits a component, so two different colours never share a key.
std::uint32_t Key(const Rgb8& colour) {
  return static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 |
         colour.blue;
}

std::vector<Rgb8> ColoursOf(const Picture& picture) {
  if (!picture.Indexed()) return picture.colours;
  std::vector<Rgb8> colours(picture.Pixels());
  // The palette is read without a bounds check: every index must have a colour.
  std::transform(picture.indices.begin(), picture.indices.end(), colours.begin(),
                 [&picture](std::uint8_t index) { return picture.palette[index]; });
  return colours;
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
    // A new colour goes in with 0 as a placeholder, which the search overwrites; a known one skips
    // the search.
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

  // Held by reference, so the palette must outlive this object and stay unchanged while answers
  // are remembered.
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
  // Two rows of error sums, used in turn, with a spare cell at each end so that x - 1 and x + 1
  // need no edge test.
  std::vector<std::array<int, 3>> errors(2 * (width + 2), {0, 0, 0});
  std::vector<std::uint8_t> indices(colours.size());
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    std::array<int, 3>* row = errors.data() + (y % 2) * (width + 2) + 1;
    std::array<int, 3>* below = errors.data() + ((y + 1) % 2) * (width + 2) + 1;
    // This buffer still holds the sums of an earlier row and must be cleared before it collects
    // new ones.
    std::fill(below - 1, below + width + 1, std::array<int, 3>{0, 0, 0});
    for (std::size_t x = 0; x < width; ++x) {
      const Rgb8 source = colours[y * width + x];
      // The sums are in sixteenths of a level and are divided only here, once all the shares have
      // been added.
      const std::array<int, 3> wanted = {source.red + row[x][0] / 16, source.green + row[x][1] / 16,
                                         source.blue + row[x][2] / 16};
      const std::uint8_t index = nearest.Of({Clamped(wanted[0]), Clamped(wanted[1]), Clamped(wanted[2])});
      indices[y * width + x] = index;
      const Rgb8 got = palette[index];
      // The error is taken from the unclamped level: 270 is looked up as 255, and if the palette
      // gives 255, the 15 left over adds 105 to the right-hand sum, which alone is 6 levels there.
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

std::optional<Picture> WithItsOwnColours(const Picture& picture) {
  Picture indexed{picture.width, picture.height, {}, std::vector<std::uint8_t>(picture.Pixels()), {}};
  std::unordered_map<std::uint32_t, std::uint8_t> index_of;
  for (std::size_t i = 0; i < picture.colours.size(); ++i) {
    const Rgb8 colour = picture.colours[i];
    // The map's size is taken before the insertion, so a new colour gets the position it is about
    // to have in the palette. When the palette is full, the function returns before that index is
    // used.
    const auto [found, added] = index_of.try_emplace(Key(colour), static_cast<std::uint8_t>(index_of.size()));
    if (added) {
      if (indexed.palette.size() == kMaxPaletteColours) return std::nullopt;
      indexed.palette.push_back(colour);
    }
    indexed.indices[i] = found->second;
  }
  return indexed;
}

Picture MapToPalette(const Picture& picture, const ColourList& palette, Dither dither) {
  const std::vector<Rgb8> colours = ColoursOf(picture);
  NearestColour nearest(palette);
  Picture mapped{picture.width, picture.height, palette, {}, {}};
  if (dither == Dither::On) {
    mapped.indices = DiffusedIndices(picture, colours, nearest, palette);
  } else {
    mapped.indices.resize(colours.size());
    // The lambda holds the search by reference, so colours remembered from earlier pixels serve
    // the whole picture.
    std::transform(colours.begin(), colours.end(), mapped.indices.begin(),
                   [&nearest](const Rgb8& colour) { return nearest.Of(colour); });
  }
  return mapped;
}

}  // namespace tintor
