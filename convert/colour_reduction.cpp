#include "convert/colour_reduction.h"

#include <libimagequant.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace tintor {

namespace {

// The two lowest bits of each 8-bit level are lost on the display (levels of 6 bits): the quantizer need
// not tell colours apart by them.
constexpr int kDisplayLostBits = 2;

// libimagequant's threads are libgomp's, whose idle ones wait as libgomp read from the environment as it
// loaded, before main and before any constructor of this program: left to itself it has them spin, so that
// a reduction takes a core a thread however little they have to do; with OMP_WAIT_POLICY=PASSIVE they sleep.
// So unless the user set the policy, the program starts itself again at once with it set (the same program
// and arguments; nothing has been done yet). libimagequant then gets the threads, or, where the policy is
// not passive, the calling thread alone.
bool WaitPolicyPassive() {
  const char* policy = std::getenv("OMP_WAIT_POLICY");
  if (policy == nullptr) return false;
  std::string lower(policy);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "passive";
}

[[gnu::constructor]] void StartAgainWithSleepingThreads() {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr) return;
  std::ifstream command_line("/proc/self/cmdline", std::ios::binary);
  std::string arguments((std::istreambuf_iterator<char>(command_line)), std::istreambuf_iterator<char>());
  if (!command_line || arguments.empty()) return;
  if (arguments.back() != '\0') arguments.push_back('\0');
  std::vector<char*> argv;
  for (std::size_t at = 0; at < arguments.size(); at = arguments.find('\0', at) + 1)
    argv.push_back(&arguments[at]);
  argv.push_back(nullptr);
  if (::setenv("OMP_WAIT_POLICY", "PASSIVE", 0) != 0) return;
  ::execv("/proc/self/exe", argv.data());
  ::unsetenv("OMP_WAIT_POLICY");  // it could not start again: libgomp's threads spin, and get no work
}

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

// A thread of its own pays from about this many pixels: starting one costs what drawing them does.
constexpr std::size_t kPixelsPerThread = 8192;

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

// Rows of a picture, first to first + count - 1.
struct Rows {
  const Picture* picture = nullptr;
  int first = 0;
  int count = 0;
};

// libimagequant's view of the rows: RGBA, made as it asks for them.
void RgbaRow(liq_color row_out[], int row, int width, void* user_info) {
  const Rows& rows = *static_cast<const Rows*>(user_info);
  const auto at = static_cast<std::size_t>(rows.first + row) * static_cast<std::size_t>(width);
  const Rgb8* colours = &rows.picture->colours[at];
  for (int x = 0; x < width; ++x) row_out[x] = {colours[x].red, colours[x].green, colours[x].blue, 255};
}

ColourList PaletteOf(liq_result* result) {
  const liq_palette* palette = liq_get_palette(result);
  ColourList colours;
  for (unsigned i = 0; i < palette->count; ++i) {
    colours.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
  }
  return colours;
}

// The palette libimagequant chooses for some rows (given its colours, when `fixed` holds a palette), and the
// rows drawn in it with libimagequant's own dithering, which damps the error where it would only add noise
// (at edges, in noisy parts).
class Quantization {
 public:
  Quantization(const Rows& rows, int threads, const ColourList& fixed = {})
      : threads_(WaitPolicyPassive() ? threads : 1),
        rows_(rows),
        image_(
            liq_image_create_custom(attributes_.get(), RgbaRow, &rows_, rows.picture->width, rows.count, 0)) {
    if (!attributes_ || !image_) throw std::bad_alloc();
    // Fixed colours alone: no slot left for a colour of the rows' own.
    if (!fixed.empty()) Check(liq_set_max_colors(attributes_.get(), static_cast<int>(fixed.size())));
    for (const Rgb8& colour : fixed) {
      Check(liq_image_add_fixed_color(image_.get(), {colour.red, colour.green, colour.blue, 255}));
    }
    liq_result* quantized = nullptr;
    Check(liq_image_quantize(image_.get(), attributes_.get(), &quantized));
    result_.reset(quantized);
  }
  Quantization(const Quantization&) = delete;
  Quantization& operator=(const Quantization&) = delete;

  ColourList Palette() const { return PaletteOf(result_.get()); }

  // The indices of the rows into `indices`, and the palette as the remapping left it.
  ColourList Dither(std::uint8_t* indices) {
    Check(liq_set_dithering_level(result_.get(), 1.0F));
    const std::size_t count =
        static_cast<std::size_t>(rows_.picture->width) * static_cast<std::size_t>(rows_.count);
    Check(liq_write_remapped_image(result_.get(), image_.get(), indices, count));
    return PaletteOf(result_.get());
  }

 private:
  static Attributes Settings() {
    Attributes attributes(liq_attr_create());
    if (attributes) {
      Check(liq_set_max_colors(attributes.get(), static_cast<int>(kMaxPaletteColours)));
      Check(liq_set_min_posterization(attributes.get(), kDisplayLostBits));
    }
    return attributes;
  }

  OpenMpThreads threads_;  // on the thread that makes it, for as long as it lives
  Rows rows_;
  Attributes attributes_ = Settings();
  Image image_;
  Result result_;
};

struct Levels {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// The palette's nearest colour to any colour by the squares of the level differences, the first of
// equally near ones. The palette is kept ordered by green, and searched outwards from the colour's own
// green until the green difference alone is further than the nearest colour found.
class NearestColour {
 public:
  explicit NearestColour(const ColourList& palette) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
      entries_.push_back({palette[i].red, palette[i].green, palette[i].blue, static_cast<std::uint8_t>(i)});
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.green < b.green; });
    for (int level = 0, at = 0; level < 256; ++level) {
      while (at < static_cast<int>(entries_.size()) && entries_[static_cast<std::size_t>(at)].green < level)
        ++at;
      first_at_or_above_[static_cast<std::size_t>(level)] = at;
    }
  }

  std::uint8_t Of(const Levels& colour) const {
    const int count = static_cast<int>(entries_.size());
    int up = first_at_or_above_[static_cast<std::size_t>(std::clamp(colour.green, 0, 255))];
    int down = up - 1;
    Best best;
    while (true) {
      const bool up_open = up < count && GreenApart(up, colour) <= best.distance;
      const bool down_open = down >= 0 && GreenApart(down, colour) <= best.distance;
      if (!up_open && !down_open) return best.index;
      if (up_open) {
        Consider(entries_[static_cast<std::size_t>(up++)], colour, best);
      } else {
        up = count;
      }
      if (down_open) {
        Consider(entries_[static_cast<std::size_t>(down--)], colour, best);
      } else {
        down = -1;
      }
    }
  }

 private:
  struct Entry {
    int red = 0;
    int green = 0;
    int blue = 0;
    std::uint8_t index = 0;
  };
  struct Best {
    int distance = std::numeric_limits<int>::max();
    std::uint8_t index = 0;
  };

  static int Squared(int level) { return level * level; }
  int GreenApart(int entry, const Levels& colour) const {
    return Squared(entries_[static_cast<std::size_t>(entry)].green - colour.green);
  }
  static void Consider(const Entry& entry, const Levels& colour, Best& best) {
    const int distance = Squared(entry.red - colour.red) + Squared(entry.green - colour.green) +
                         Squared(entry.blue - colour.blue);
    if (distance < best.distance || (distance == best.distance && entry.index < best.index)) {
      best = {distance, entry.index};
    }
  }

  std::vector<Entry> entries_;
  std::array<int, 256> first_at_or_above_{};
};

int ThreadsFor(std::size_t pixels, unsigned threads) {
  if (threads == 0) {
    threads = std::clamp<unsigned>(static_cast<unsigned>(pixels / kPixelsPerThread), 1,
                                   std::max(1U, std::thread::hardware_concurrency()));
  }
  return static_cast<int>(threads);
}

// Runs work(t) for t = 0 .. threads - 1, each on a thread of its own but the last.
template <typename Work>
void OnThreads(int threads, const Work& work) {
  std::vector<std::jthread> started;
  for (int t = 0; t + 1 < threads; ++t) started.emplace_back(work, t);
  work(threads - 1);
}

// Each pixel its nearest colour, the rows shared out among the threads.
void MapRows(const Picture& picture, const NearestColour& nearest, int threads,
             std::vector<std::uint8_t>& indices) {
  const auto width = static_cast<std::size_t>(picture.width);
  OnThreads(threads, [&](int t) {
    for (auto y = static_cast<std::size_t>(t); y < static_cast<std::size_t>(picture.height);
         y += static_cast<std::size_t>(threads)) {
      Rgb8 last{};
      std::uint8_t last_index = 0;
      for (std::size_t x = 0; x < width; ++x) {
        const Rgb8& colour = picture.colours[y * width + x];
        if (x == 0 || !(colour == last)) {
          last = colour;
          last_index = nearest.Of({colour.red, colour.green, colour.blue});
        }
        indices[y * width + x] = last_index;
      }
    }
  });
}

// libimagequant keeps its dither map for pictures of up to four megapixels (2000 x 2000) and gives it up
// above, where it would cost much and pay little. A larger picture is dithered in strips under that size,
// each in the palette chosen for the whole picture (its colours fixed), side by side on threads of this
// file's own; the strips are the same on any number of threads, and so are the indices.
constexpr std::size_t kLargestWithDitherMap = 2000 * 2000;
constexpr int kStripRows = 256;

void DitherInStrips(const Picture& picture, const ColourList& palette, const NearestColour& nearest,
                    int threads, std::vector<std::uint8_t>& indices) {
  const int strips = (picture.height + kStripRows - 1) / kStripRows;
  threads = std::min(threads, strips);
  const auto width = static_cast<std::size_t>(picture.width);
  OnThreads(threads, [&](int t) {
    for (int strip = t; strip < strips; strip += threads) {
      const Rows rows{&picture, strip * kStripRows,
                      std::min(kStripRows, picture.height - strip * kStripRows)};
      std::uint8_t* strip_indices = &indices[static_cast<std::size_t>(rows.first) * width];
      Quantization quantization(rows, 1, palette);
      // The strip's palette holds the fixed colours, in an order of its own.
      std::array<std::uint8_t, kMaxPaletteColours> to_palette{};
      const ColourList strip_palette = quantization.Dither(strip_indices);
      for (std::size_t i = 0; i < strip_palette.size(); ++i) {
        const Rgb8& colour = strip_palette[i];
        to_palette[i] = nearest.Of({colour.red, colour.green, colour.blue});
      }
      for (std::size_t i = 0; i < width * static_cast<std::size_t>(rows.count); ++i) {
        strip_indices[i] = to_palette[strip_indices[i]];
      }
    }
  });
}

}  // namespace

Picture ReduceColours(const Picture& picture, Dither dither, unsigned threads) {
  Picture indexed{picture.width, picture.height, {}, std::vector<std::uint8_t>(picture.Pixels()), {}};
  const int count = ThreadsFor(picture.Pixels(), threads);
  {
    Quantization whole(Rows{&picture, 0, picture.height}, count);
    if (dither == Dither::On && picture.Pixels() <= kLargestWithDitherMap) {
      indexed.palette = whole.Dither(indexed.indices.data());
      return indexed;
    }
    indexed.palette = whole.Palette();
  }
  const NearestColour nearest(indexed.palette);
  if (dither == Dither::On) {
    DitherInStrips(picture, indexed.palette, nearest, count, indexed.indices);
  } else {
    MapRows(picture, nearest, count, indexed.indices);
  }
  return indexed;
}

}  // namespace tintor
