// Any bytes as a GIF file, read and decoded onto a 320 x 200 screen in memory, as the Load command does:
// every run of pixels lands inside the screen, and the decoding ends. The decoder's tables are kept from
// one input to the next, as the editor keeps them; half the inputs keep few decoded pixels, so that their
// strings are built from the prefix chains. Inputs run to 40,000 bytes, past the 32,000 the reader takes
// in, so that files reach its limits (the seeds that do are 32,002 to 40,000 bytes long).
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "format/gif_format.h"
#include "format/lzw_decoder.h"
#include "fuzz/fuzz_max_length.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static char kMaxLength[] = "-max_len=40000";
  return DefaultMaxLength(argc, argv, kMaxLength);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const std::variant<tintor::GifLayout, tintor::GifRefusal> read = tintor::ReadGifLayout(file);
  const tintor::GifLayout* layout = std::get_if<tintor::GifLayout>(&read);
  if (layout == nullptr) return 0;

  static tintor::LzwTables tables;
  static std::array<std::uint8_t, kWidth * kHeight> screen{};
  tables.decoded_limit = size % 2 == 0 ? tintor::kLzwDecodedLimit : 1000;
  // The last byte says after how many rows a key stops the decoding (255: none comes).
  const int rows_before_key = size > 0 ? file.back() : 255;
  int rows = 0;
  const tintor::PixelSink sink{
      .width = kWidth,
      .height = kHeight,
      .write =
          [](int x, int y, std::span<const std::uint8_t> run) {
            if (x < 0 || y < 0 || y >= kHeight || run.empty() ||
                run.size() > static_cast<std::size_t>(kWidth - x)) {
              std::abort();
            }
            std::copy(run.begin(), run.end(), screen.begin() + y * kWidth + x);
          },
      .stop = [&rows, rows_before_key] { return ++rows == rows_before_key; },
  };
  const tintor::GifImageShape shape{
      .width = layout->width, .height = layout->height, .interlaced = layout->interlaced};
  tintor::DecodeGifImage(layout->data, layout->min_code_size, shape, tables, sink);
  return 0;
}
