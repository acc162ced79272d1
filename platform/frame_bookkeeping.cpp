#include "platform/frame_bookkeeping.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tintor {

namespace {

// Pixels are combined eight at a time as one 64-bit word (every PutAction is a bitwise operation), since
// full-screen pastes run on every poll of the tools.
using Word = std::uint64_t;
constexpr std::size_t kWordBytes = sizeof(Word);

Word LoadWord(const std::uint8_t* bytes) {
  Word word = 0;
  std::memcpy(&word, bytes, kWordBytes);
  return word;
}

void StoreWord(std::uint8_t* bytes, Word word) {
  std::memcpy(bytes, &word, kWordBytes);
}

// 0xFF in every byte of the word that is not 0, 0 in the others.
Word NonZeroBytes(Word word) {
  constexpr Word kLowSeven = 0x7F7F7F7F7F7F7F7FULL;
  constexpr Word kTopBits = 0x8080808080808080ULL;
  const Word top = (((word & kLowSeven) + kLowSeven) | word) & kTopBits;
  return (top >> 7) * 0xFF;
}

// The three images of one run of pixels: the picture, its value when the frame began, and what the frame
// shows.
struct PixelRun {
  std::uint8_t* pixels = nullptr;
  const std::uint8_t* frame_start = nullptr;
  std::uint8_t* shown = nullptr;
  std::size_t count = 0;
};

// Writes combine(source byte, screen byte) into every pixel of the run and keeps the shown image; returns
// whether the shown image changed.
template <typename Combine>
bool CombineRun(const PixelRun& run, const std::uint8_t* source, Combine combine, Shown rule) {
  Word any_shown = 0;
  std::size_t k = 0;
  for (; k + kWordBytes <= run.count; k += kWordBytes) {
    const Word value = combine(LoadWord(source + k), LoadWord(run.pixels + k));
    const Word old_shown = LoadWord(run.shown + k);
    const Word take = rule == Shown::Always ? ~Word{0} : NonZeroBytes(value ^ LoadWord(run.frame_start + k));
    const Word new_shown = (value & take) | (old_shown & ~take);
    StoreWord(run.pixels + k, value);
    StoreWord(run.shown + k, new_shown);
    any_shown |= new_shown ^ old_shown;
  }
  for (; k < run.count; ++k) {
    const auto value = static_cast<std::uint8_t>(combine(Word{source[k]}, Word{run.pixels[k]}));
    run.pixels[k] = value;
    if ((rule == Shown::Always || value != run.frame_start[k]) && run.shown[k] != value) {
      run.shown[k] = value;
      any_shown = 1;
    }
  }
  return any_shown != 0;
}

bool ActionRun(const PixelRun& run, const std::uint8_t* source, PutAction action, Shown rule) {
  switch (action) {
    case PutAction::Pset:
      return CombineRun(
          run, source, [](Word s, Word) { return s; }, rule);
    case PutAction::Preset:  // 255 - s in every byte
      return CombineRun(
          run, source, [](Word s, Word) { return ~s; }, rule);
    case PutAction::And:
      return CombineRun(
          run, source, [](Word s, Word d) { return d & s; }, rule);
    case PutAction::Or:
      return CombineRun(
          run, source, [](Word s, Word d) { return d | s; }, rule);
    case PutAction::Xor:
      return CombineRun(
          run, source, [](Word s, Word d) { return d ^ s; }, rule);
  }
  return false;
}

int RowOf(std::size_t index) {
  return static_cast<int>(index / kScreenWidth);
}

}  // namespace

void FrameBookkeeping::Restart(const ScreenPixels& pixels) {
  frame_start_ = pixels;
  shown_ = pixels;
  at_input_call_ = pixels;
  first_row_written_ = kScreenHeight;
  last_row_written_ = -1;
  MarkChanged();
}

void FrameBookkeeping::MarkChanged() {
  frame_dirty_ = true;
  changed_since_input_call_ = true;
}

void FrameBookkeeping::Touch(std::size_t index) {
  const int row = RowOf(index);
  first_row_written_ = std::min(first_row_written_, row);
  last_row_written_ = std::max(last_row_written_, row);
}

void FrameBookkeeping::WritePixel(ScreenPixels& pixels, std::size_t index, std::uint8_t value) {
  Touch(index);
  pixels[index] = value;
  if (shown_[index] != value) {
    shown_[index] = value;
    frame_dirty_ = true;
  }
}

void FrameBookkeeping::WriteRun(ScreenPixels& pixels, std::size_t first, std::size_t count,
                                const std::uint8_t* source, PutAction action, Shown rule) {
  if (count == 0) return;
  Touch(first);
  const PixelRun run{&pixels[first], &frame_start_[first], &shown_[first], count};
  if (ActionRun(run, source, action, rule)) frame_dirty_ = true;
}

void FrameBookkeeping::BeginFrame(const ScreenPixels& pixels) {
  // A frame that showed a preview the picture no longer holds (a view switch there and back, an outline
  // wiped) must be followed by one that shows the picture, even if nothing is drawn after it.
  frame_dirty_ = shown_ != pixels;
  frame_start_ = pixels;
  shown_ = pixels;
}

bool FrameBookkeeping::DrawnSinceInputCall(const ScreenPixels& pixels) {
  bool drawn = std::exchange(changed_since_input_call_, false);
  if (first_row_written_ <= last_row_written_) {
    const auto begin = static_cast<std::size_t>(first_row_written_) * kScreenWidth;
    const auto end = static_cast<std::size_t>(last_row_written_ + 1) * kScreenWidth;
    if (std::memcmp(&pixels[begin], &at_input_call_[begin], end - begin) != 0) {
      drawn = true;
      std::memcpy(&at_input_call_[begin], &pixels[begin], end - begin);
    }
    first_row_written_ = kScreenHeight;
    last_row_written_ = -1;
  }
  return drawn;
}

}  // namespace tintor
