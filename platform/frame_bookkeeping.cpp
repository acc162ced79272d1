#include "platform/frame_bookkeeping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace tintor {

namespace {

// Pixels are combined sixteen at a time as one vector (every PutAction is a bitwise operation), since
// full-screen pastes run on every poll of the tools. The vector is the compiler's own, which becomes the
// machine's 16-byte registers wherever it has them.
using Vector = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t kVectorBytes = sizeof(Vector);

Vector LoadVector(const std::uint8_t* bytes) {
  Vector vector{};
  std::memcpy(&vector, bytes, kVectorBytes);
  return vector;
}

void StoreVector(std::uint8_t* bytes, Vector vector) {
  std::memcpy(bytes, &vector, kVectorBytes);
}

bool AnyByteSet(Vector vector) {
  std::array<std::uint64_t, 2> halves{};
  std::memcpy(halves.data(), &vector, kVectorBytes);
  return (halves[0] | halves[1]) != 0;
}

// The three images of one run of pixels: the picture, its value when the frame began, and what the frame
// shows.
struct PixelRun {
  std::uint8_t* pixels = nullptr;
  const std::uint8_t* frame_start = nullptr;
  std::uint8_t* shown = nullptr;
  std::size_t count = 0;
};

// The four inputs of sixteen pixels.
struct VectorInputs {
  Vector source{};
  Vector pixels{};
  Vector frame_start{};
  Vector shown{};
};

VectorInputs LoadInputs(const PixelRun& run, const std::uint8_t* source, std::size_t k) {
  return {LoadVector(source + k), LoadVector(run.pixels + k), LoadVector(run.frame_start + k),
          LoadVector(run.shown + k)};
}

// Writes `value` into sixteen pixels whose other inputs are `in`, keeps the shown image and returns where
// it changed.
template <Shown rule>
Vector WriteVector(const PixelRun& run, std::size_t k, Vector value, const VectorInputs& in) {
  Vector new_shown = value;
  if constexpr (rule == Shown::WhereDiffering) {
    const auto take = std::bit_cast<Vector>(value != in.frame_start);
    new_shown = (value & take) | (in.shown & ~take);
  }
  StoreVector(run.pixels + k, value);
  StoreVector(run.shown + k, new_shown);
  return new_shown ^ in.shown;
}

// Writes combine(source byte, screen byte) into every pixel of the run and keeps the shown image; returns
// whether the shown image changed.
//
// A pixel that differs from its value at the frame's start is shown as it is (every write keeps that
// true), so a paste that leaves sixteen pixels as they are changes nothing there: such stretches, the
// most of a preview wiped by pasting the view copy back, are only compared.
template <Shown rule, typename Combine>
bool CombineRun(const PixelRun& run, const std::uint8_t* source, Combine combine) {
  if (run.count < kVectorBytes) {
    bool changed = false;
    for (std::size_t k = 0; k < run.count; ++k) {
      const std::uint8_t value = combine(Vector{source[k]}, Vector{run.pixels[k]})[0];
      run.pixels[k] = value;
      if ((rule == Shown::Always || value != run.frame_start[k]) && run.shown[k] != value) {
        run.shown[k] = value;
        changed = true;
      }
    }
    return changed;
  }
  // The last sixteen pixels are done last from their inputs as they were, so they may overlap pixels done
  // already: each pixel's result depends only on its own inputs.
  const std::size_t last = run.count - kVectorBytes;
  const VectorInputs last_inputs = LoadInputs(run, source, last);
  Vector shown_changes{};
  for (std::size_t k = 0; k < last; k += kVectorBytes) {
    const Vector pixels = LoadVector(run.pixels + k);
    const Vector value = combine(LoadVector(source + k), pixels);
    if (rule == Shown::WhereDiffering && !AnyByteSet(value ^ pixels)) continue;
    shown_changes |= WriteVector<rule>(run, k, value, LoadInputs(run, source, k));
  }
  const Vector last_value = combine(last_inputs.source, last_inputs.pixels);
  shown_changes |= WriteVector<rule>(run, last, last_value, last_inputs);
  return AnyByteSet(shown_changes);
}

// A figure's pixels as they are: shown wherever they are drawn.
bool DrawRun(const PixelRun& run, const std::uint8_t* source) {
  if (run.count < kVectorBytes)
    return CombineRun<Shown::Always>(run, source, [](Vector s, Vector) { return s; });
  const bool changed = std::memcmp(run.shown, source, run.count) != 0;
  std::memcpy(run.pixels, source, run.count);
  if (changed) std::memcpy(run.shown, source, run.count);
  return changed;
}

template <Shown rule>
bool ActionRun(const PixelRun& run, const std::uint8_t* source, PutAction action) {
  switch (action) {
    case PutAction::Pset:
      return CombineRun<rule>(run, source, [](Vector s, Vector) { return s; });
    case PutAction::Preset:  // 255 - s in every byte
      return CombineRun<rule>(run, source, [](Vector s, Vector) { return ~s; });
    case PutAction::And:
      return CombineRun<rule>(run, source, [](Vector s, Vector d) { return d & s; });
    case PutAction::Or:
      return CombineRun<rule>(run, source, [](Vector s, Vector d) { return d | s; });
    case PutAction::Xor:
      return CombineRun<rule>(run, source, [](Vector s, Vector d) { return d ^ s; });
  }
  return false;
}

bool WriteAndShow(const PixelRun& run, const std::uint8_t* source, PutAction action, Shown rule) {
  if (rule == Shown::WhereDiffering) return ActionRun<Shown::WhereDiffering>(run, source, action);
  if (action == PutAction::Pset) return DrawRun(run, source);
  return ActionRun<Shown::Always>(run, source, action);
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
  if (WriteAndShow(run, source, action, rule)) frame_dirty_ = true;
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
