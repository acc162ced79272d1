// Any bytes as a BSV file, loaded into the block buffer as the file layer loads them, and the block they
// leave there: the loader copies exactly the data the header says when it fits (and refuses it whole when
// it does not), and a block it accepts lies inside the buffer. The converter's stricter reader takes a
// block only where the loader would leave the same one, its pixels inside the file's data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "format/bsv_format.h"
#include "format/image_block.h"

namespace {

using tintor::BsvLoad;

BsvLoad ExpectedLoad(std::span<const std::uint8_t> file) {
  const std::optional<tintor::BsvHeader> header = tintor::DecodeBsvHeader(file);
  if (!header) return BsvLoad::ShortFile;
  if (header->length > tintor::kBlockBufferBytes) return BsvLoad::LongerThanBuffer;
  return file.size() >= tintor::kBsvHeaderBytes + header->length ? BsvLoad::Loaded : BsvLoad::ShortFile;
}

void CheckBlockInsideBuffer(const tintor::BlockBuffer& buffer) {
  const std::optional<tintor::ImageBlock> block = tintor::ReadImageBlock(buffer);
  if (!block) return;
  const std::uint8_t* first = block->pixels.data();
  const std::uint8_t* end = first + block->pixels.size();
  if (first != buffer.data() + tintor::kImageBlockHeaderBytes || end > buffer.data() + buffer.size() ||
      block->pixels.size() !=
          static_cast<std::size_t>(block->width) * static_cast<std::size_t>(block->height)) {
    std::abort();
  }
  // Reading the last pixel lets the sanitizer see any reach past the buffer.
  static_cast<void>(block->At(block->width - 1, block->height - 1));
}

void CheckStrictBlock(std::span<const std::uint8_t> file, BsvLoad load, const tintor::BlockBuffer& buffer) {
  try {
    const tintor::ImageBlock block = tintor::DecodeBsvBlock(file);
    const std::optional<tintor::ImageBlock> loaded = tintor::ReadImageBlock(buffer);
    const std::size_t length = tintor::DecodeBsvHeader(file)->length;
    const std::span<const std::uint8_t> data = file.subspan(tintor::kBsvHeaderBytes, length);
    if (load != BsvLoad::Loaded || file[0] != tintor::kBsvMarker || !loaded || block.width != loaded->width ||
        block.height != loaded->height ||
        block.pixels.data() != data.data() + tintor::kImageBlockHeaderBytes ||
        block.pixels.size() + tintor::kImageBlockHeaderBytes > data.size() ||
        !std::equal(block.pixels.begin(), block.pixels.end(), loaded->pixels.begin())) {
      std::abort();
    }
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  // One buffer for the whole run, as in the editor: what a load leaves past its data stays.
  static tintor::BlockBuffer buffer{};
  static tintor::BlockBuffer before{};
  before = buffer;
  const BsvLoad result = tintor::LoadBsv(file, buffer);
  if (result != ExpectedLoad(file)) std::abort();
  if (result == BsvLoad::Loaded) {
    const std::size_t length = tintor::DecodeBsvHeader(file)->length;
    if (!std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length),
                    file.begin() + tintor::kBsvHeaderBytes) ||
        !std::equal(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(),
                    before.begin() + static_cast<std::ptrdiff_t>(length))) {
      std::abort();
    }
  }
  if (result == BsvLoad::LongerThanBuffer && buffer != before) std::abort();
  CheckBlockInsideBuffer(buffer);
  CheckStrictBlock(file, result, buffer);
  return 0;
}
