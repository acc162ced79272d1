// GIF files of any bytes through giflib: refused with a reason, or a whole indexed picture.
//
// The reader makes a picture of the size the file declares, up to kMaxPicturePixels (2^25), and a few
// header bytes declare that much: such inputs took 33 MB each and ran at 2,000 a second. The paths they
// reach are those of a small picture, so an input declaring more than kFuzzedPixels is passed over; one
// declaring more than the reader takes still goes to it, to be refused before anything is made.
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "format/giflib_reader.h"
#include "fuzz/fuzz_picture.h"

namespace {

// 256 x 256: room for every kind of row, interlaced or not.
constexpr std::size_t kFuzzedPixels = std::size_t{1} << 16;

struct Memory {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* memory = static_cast<Memory*>(gif->UserData);
  const std::size_t taken =
      std::min(memory->bytes.size() - memory->position, static_cast<std::size_t>(std::max(count, 0)));
  if (taken == 0) return 0;
  std::memcpy(out, memory->bytes.data() + memory->position, taken);
  memory->position += taken;
  return static_cast<int>(taken);
}

// The pixels of the picture the reader would make (the logical screen, widened to hold the first frame),
// found as the reader finds the frame; nothing when giflib finds no frame, which the reader refuses.
std::optional<std::size_t> DeclaredPixels(std::span<const std::uint8_t> bytes) {
  Memory memory{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
  if (gif == nullptr) return std::nullopt;
  std::optional<std::size_t> pixels;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_OK) {
        const GifImageDesc& frame = gif->Image;
        pixels = static_cast<std::size_t>(std::max(gif->SWidth, frame.Left + frame.Width)) *
                 static_cast<std::size_t>(std::max(gif->SHeight, frame.Top + frame.Height));
      }
      break;
    }
    int code = 0;
    GifByteType* block = nullptr;
    if (type != EXTENSION_RECORD_TYPE || DGifGetExtension(gif, &code, &block) != GIF_OK) break;
    while (block != nullptr && DGifGetExtensionNext(gif, &block) == GIF_OK) {
    }
    if (block != nullptr) break;
  }
  DGifCloseFile(gif, &error);
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::size_t> declared = DeclaredPixels(std::span(data, size));
  if (declared && *declared > kFuzzedPixels && *declared <= tintor::kMaxPicturePixels) return 0;
  tintor::Picture picture;
  try {
    picture = tintor::DecodeGifWithGiflib(std::span(data, size));
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
    return 0;
  }
  if (!picture.Indexed()) std::abort();
  CheckPicture(picture);
  return 0;
}
