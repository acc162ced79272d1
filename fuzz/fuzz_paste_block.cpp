// PasteBlock with any block, position, clip rectangle and action, checked against what pasting means: the
// paste is refused (error 5, nothing drawn) unless the buffer holds a block a capture can make and its
// bottom-right pixel lies in the clip; otherwise each pixel of the block inside the clip becomes the
// action's combination of the block byte with the screen byte, and no other pixel changes.
//
// Input: action byte, clip flag byte and four 16-bit clip corners (taken on the screen: a clip reaching off
// it is refused by SetClip itself), position flag byte, the position (two 16-bit numbers with a half-pixel
// flag each, or two raw doubles), then the buffer.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "dosfs/basic_error.h"
#include "format/image_block.h"
#include "vga/screen.h"

// The checks are left out of the coverage the fuzzer follows: it is guided by PasteBlock, and the checks'
// own loops would cost more than the paste.
#define TINTOR_CHECK __attribute__((no_sanitize("coverage")))

namespace {

using tintor::PutAction;
using tintor::Screen;

// The picture under every paste: each pixel its own mix of bits, so that every action shows.
TINTOR_CHECK std::uint8_t Background(int x, int y) {
  return static_cast<std::uint8_t>(x * 7 + y * 13 + (x * y) / 5);
}

TINTOR_CHECK std::uint8_t Combined(PutAction action, std::uint8_t screen, std::uint8_t block) {
  switch (action) {
    case PutAction::Pset:
      return block;
    case PutAction::Preset:
      return static_cast<std::uint8_t>(255 - block);
    case PutAction::And:
      return screen & block;
    case PutAction::Or:
      return screen | block;
    case PutAction::Xor:
      return screen ^ block;
  }
  return 0;
}

// Reads the input's fields from the front; missing bytes read as 0.
class Input {
 public:
  explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const std::uint8_t b = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return b;
  }
  std::int16_t Word() {
    const auto low = Byte();
    return static_cast<std::int16_t>(low | (Byte() << 8));
  }
  double Real() {
    std::uint8_t raw[sizeof(double)];
    for (std::uint8_t& b : raw) b = Byte();
    double value = 0;
    std::memcpy(&value, raw, sizeof value);
    return value;
  }
  std::span<const std::uint8_t> Rest() const { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The pixels a paste may have touched, and the frame around them: checked after it, restored before the
// next one.
struct Region {
  int x1 = 0;
  int y1 = 0;
  int x2 = -1;
  int y2 = -1;
};

Region AroundBlock(int left, int top, int width, int height) {
  return Region{std::max(0, left - 1), std::max(0, top - 1), std::min(tintor::kScreenWidth - 1, left + width),
                std::min(tintor::kScreenHeight - 1, top + height)};
}

Screen& PatternedScreen() {
  static Screen* screen = [] {
    auto* made = new Screen;
    for (int y = 0; y < tintor::kScreenHeight; ++y) {
      for (int x = 0; x < tintor::kScreenWidth; ++x) made->WritePixel(x, y, Background(x, y));
    }
    return made;
  }();
  return *screen;
}

TINTOR_CHECK void Restore(Screen& screen, const Region& region) {
  for (int y = region.y1; y <= region.y2; ++y) {
    for (int x = region.x1; x <= region.x2; ++x) screen.WritePixel(x, y, Background(x, y));
  }
}

// Every pixel of the region: the action's combination where the block was painted inside the clip, the
// background everywhere else (and everywhere, when the paste was refused).
TINTOR_CHECK void CheckPixels(const Screen& screen, const Region& region, const tintor::ImageBlock& block,
                              int left, int top, std::optional<PutAction> painted_with) {
  const tintor::ClipRect clip = screen.Clip();
  for (int py = region.y1; py <= region.y2; ++py) {
    for (int px = region.x1; px <= region.x2; ++px) {
      const bool painted = painted_with && clip.Contains(px, py) && px >= left && px < left + block.width &&
                           py >= top && py < top + block.height;
      const std::uint8_t expected =
          painted ? Combined(*painted_with, Background(px, py), block.At(px - left, py - top))
                  : Background(px, py);
      if (screen.Pixel(px, py) != expected) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Screen& screen = PatternedScreen();
  static Region touched;
  Restore(screen, touched);
  touched = Region{};

  Input input(std::span<const std::uint8_t>(data, size));
  const auto action = static_cast<PutAction>(input.Byte() % 5);
  screen.ClearClip();
  if (input.Byte() & 1) {
    // Any clip rectangle the screen takes: one on the screen, corners in any order.
    const auto on_screen = [&input](int extent) { return static_cast<std::uint16_t>(input.Word()) % extent; };
    const int x1 = on_screen(tintor::kScreenWidth), y1 = on_screen(tintor::kScreenHeight);
    const int x2 = on_screen(tintor::kScreenWidth), y2 = on_screen(tintor::kScreenHeight);
    screen.SetClip(x1, y1, x2, y2);
  }
  double x = 0;
  double y = 0;
  if (input.Byte() & 1) {
    x = input.Real();
    y = input.Real();
  } else {
    const std::uint8_t halves = input.Byte();
    x = input.Word() + ((halves & 1) ? 0.5 : 0.0);
    y = input.Word() + ((halves & 2) ? 0.5 : 0.0);
  }
  const std::span<const std::uint8_t> buffer = input.Rest();

  bool refused = false;
  try {
    screen.PasteBlock(x, y, buffer, action);
  } catch (const tintor::BasicError& error) {
    if (error.number != 5) std::abort();
    refused = true;
  }

  // Far off the screen the position's rounding is the screen's own business; only a refusal is expected.
  const std::optional<tintor::ImageBlock> block = tintor::ReadImageBlock(buffer);
  if (!(std::fabs(x) < 30000 && std::fabs(y) < 30000)) {
    if (!refused) std::abort();
    return 0;
  }
  if (!block) {
    if (!refused) std::abort();
    return 0;
  }
  const int left = static_cast<int>(std::nearbyint(x));
  const int top = static_cast<int>(std::nearbyint(y));
  const tintor::ClipRect clip = screen.Clip();
  if (refused != !clip.Contains(left + block->width - 1, top + block->height - 1)) std::abort();
  touched = AroundBlock(left, top, block->width, block->height);
  CheckPixels(screen, touched, *block, left, top, refused ? std::nullopt : std::optional(action));
  return 0;
}
