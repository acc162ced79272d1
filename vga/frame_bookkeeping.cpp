#include "vga/frame_bookkeeping.h"

#include <algorithm>
#include <array>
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

// A comparison's lanes (all bits set where true) as bytes. A copy, not std::bit_cast, which not every
// standard library this is built with has; the compiler makes nothing of it either way.
template <typename Lanes>
Vector LanesAsBytes(Lanes lanes) {
  static_assert(sizeof(Lanes) == kVectorBytes);
  Vector vector{};
  std::memcpy(&vector, &lanes, kVectorBytes);
  return vector;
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

// Writes `value` into sixteen pixels from k on whose frame start and shown image are given, keeps the
// shown image and returns where it changed.
template <Shown rule>
Vector WriteVector(const PixelRun& run, std::size_t k, Vector value, Vector frame_start, Vector old_shown) {
  Vector new_shown = value;
  if constexpr (rule == Shown::WhereDiffering) {
    const Vector take = LanesAsBytes(value != frame_start);
    new_shown = (value & take) | (old_shown & ~take);
  }
  StoreVector(run.pixels + k, value);
  StoreVector(run.shown + k, new_shown);
  return new_shown ^ old_shown;
}

template <Shown rule>
Vector WriteVector(const PixelRun& run, std::size_t k, Vector value) {
  return WriteVector<rule>(run, k, value, LoadVector(run.frame_start + k), LoadVector(run.shown + k));
}

// Pixels are compared four vectors at a time before anything is written.
constexpr std::size_t kBlockVectors = 4;
constexpr std::size_t kBlockBytes = kBlockVectors * kVectorBytes;

// Writes combine(source byte, screen byte) into every pixel of the run and keeps the shown image; returns
// whether the shown image changed.
//
// A pixel that differs from its value at the frame's start is shown as it is (every write keeps that
// true), so a paste that leaves pixels as they are changes nothing there: such stretches, the most of a
// preview wiped by pasting the view copy back, are only compared.
template <Shown rule, typename Combine>
bool CombineRun(const PixelRun& run, const std::uint8_t* source, Combine combine) {
  constexpr bool kSkipUnchanged = rule == Shown::WhereDiffering;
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
  const Vector last_pixels = LoadVector(run.pixels + last);
  const Vector last_value = combine(LoadVector(source + last), last_pixels);
  const Vector last_frame_start = LoadVector(run.frame_start + last);
  const Vector last_shown = LoadVector(run.shown + last);
  Vector shown_changes{};
  std::size_t k = 0;
  for (; k + kBlockBytes <= last; k += kBlockBytes) {
    std::array<Vector, kBlockVectors> values{};
    Vector differing{};
    for (std::size_t v = 0; v < kBlockVectors; ++v) {
      const Vector pixels = LoadVector(run.pixels + k + v * kVectorBytes);
      values[v] = combine(LoadVector(source + k + v * kVectorBytes), pixels);
      differing |= values[v] ^ pixels;
    }
    if (kSkipUnchanged && !AnyByteSet(differing)) continue;
    for (std::size_t v = 0; v < kBlockVectors; ++v) {
      shown_changes |= WriteVector<rule>(run, k + v * kVectorBytes, values[v]);
    }
  }
  for (; k < last; k += kVectorBytes) {
    const Vector pixels = LoadVector(run.pixels + k);
    const Vector value = combine(LoadVector(source + k), pixels);
    if (kSkipUnchanged && !AnyByteSet(value ^ pixels)) continue;
    shown_changes |= WriteVector<rule>(run, k, value);
  }
  if (!kSkipUnchanged || AnyByteSet(last_value ^ last_pixels)) {
    shown_changes |= WriteVector<rule>(run, last, last_value, last_frame_start, last_shown);
  }
  return AnyByteSet(shown_changes);
}

// A figure's pixels as they are: shown wherever they are drawn.
bool DrawRun(const PixelRun& run, const std::uint8_t* source) {
  if (run.count < kVectorBytes) {
    return CombineRun<Shown::Always>(run, source, [](Vector s, Vector) { return s; });
  }
  const bool changed = std::memcmp(run.shown, source, run.count) != 0;
  std::memcpy(run.pixels, source, run.count);
  if (changed) std::memcpy(run.shown, source, run.count);
  return changed;
}

// Rows of pixels on the screen, one below the other, and the rows of the source written into them.
struct PixelRows {
  PixelRun first;
  std::size_t rows = 0;
  const std::uint8_t* source = nullptr;
  std::size_t source_stride = 0;

  PixelRun Row(std::size_t row) const {
    const std::size_t offset = row * kScreenWidth;
    return {first.pixels + offset, first.frame_start + offset, first.shown + offset, first.count};
  }
  const std::uint8_t* SourceRow(std::size_t row) const { return source + row * source_stride; }
};

// Each row as `write_run` writes a run; whether the shown image changed.
template <typename WriteRun>
bool EachRow(const PixelRows& rows, WriteRun write_run) {
  bool changed = false;
  for (std::size_t row = 0; row < rows.rows; ++row) changed |= write_run(rows.Row(row), rows.SourceRow(row));
  return changed;
}

template <Shown rule>
bool ActionRows(const PixelRows& rows, PutAction action) {
  const auto with = [&rows](auto combine) {
    return EachRow(rows, [combine](const PixelRun& run, const std::uint8_t* source) {
      return CombineRun<rule>(run, source, combine);
    });
  };
  switch (action) {
    case PutAction::Pset:
      return with([](Vector s, Vector) { return s; });
    case PutAction::Preset:  // 255 - s in every byte
      return with([](Vector s, Vector) { return ~s; });
    case PutAction::And:
      return with([](Vector s, Vector d) { return d & s; });
    case PutAction::Or:
      return with([](Vector s, Vector d) { return d | s; });
    case PutAction::Xor:
      return with([](Vector s, Vector d) { return d ^ s; });
  }
  return false;
}

bool WriteAndShow(const PixelRows& rows, PutAction action, Shown rule) {
  if (rule == Shown::WhereDiffering) return ActionRows<Shown::WhereDiffering>(rows, action);
  if (action == PutAction::Pset) return EachRow(rows, DrawRun);
  return ActionRows<Shown::Always>(rows, action);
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
  busy_since_input_call_ = true;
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
  WriteRows(pixels, first, count, 1, source, count, action, rule);
}

void FrameBookkeeping::WriteRows(ScreenPixels& pixels, std::size_t first, std::size_t count, std::size_t rows,
                                 const std::uint8_t* source, std::size_t source_stride, PutAction action,
                                 Shown rule) {
  if (count == 0 || rows == 0) return;
  Touch(first);
  Touch(first + (rows - 1) * kScreenWidth);
  if (count == kScreenWidth && source_stride == kScreenWidth) {
    // Whole screen rows lie end to end on both sides: one run.
    count *= rows;
    rows = 1;
  }
  const PixelRows written{
      {&pixels[first], &frame_start_[first], &shown_[first], count}, rows, source, source_stride};
  if (WriteAndShow(written, action, rule)) frame_dirty_ = true;
}

void FrameBookkeeping::BeginFrame(const ScreenPixels& pixels) {
  // A frame that showed a preview the picture no longer holds (a view switch there and back, an outline
  // wiped) must be followed by one that shows the picture, even if nothing is drawn after it.
  frame_dirty_ = shown_ != pixels;
  frame_start_ = pixels;
  shown_ = pixels;
}

bool FrameBookkeeping::BusySinceInputCall(const ScreenPixels& pixels) {
  bool busy = std::exchange(busy_since_input_call_, false);
  if (first_row_written_ <= last_row_written_) {
    const auto begin = static_cast<std::size_t>(first_row_written_) * kScreenWidth;
    const auto end = static_cast<std::size_t>(last_row_written_ + 1) * kScreenWidth;
    if (std::memcmp(&pixels[begin], &at_input_call_[begin], end - begin) != 0) {
      busy = true;
      std::memcpy(&at_input_call_[begin], &pixels[begin], end - begin);
    }
    first_row_written_ = kScreenHeight;
    last_row_written_ = -1;
  }
  return busy;
}

}  // namespace tintor
