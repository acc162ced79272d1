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

// What a write of one run changed: the shown image, and the pixels (or may have: a combination other
// than a paste's is taken to change them).
struct RunChanges {
  bool shown = false;
  bool pixels = false;
};

// Pixels are compared four vectors at a time before anything is written.
constexpr std::size_t kBlockVectors = 4;
constexpr std::size_t kBlockBytes = kBlockVectors * kVectorBytes;

// Writes combine(source byte, screen byte) into every pixel of the run and keeps the shown image; returns
// what changed.
//
// A pixel that differs from its value at the frame's start is shown as it is (every write keeps that
// true), so a paste that leaves pixels as they are changes nothing there: such stretches, the most of a
// preview wiped by pasting the view copy back, are only compared.
template <Shown rule, typename Combine>
RunChanges CombineRun(const PixelRun& run, const std::uint8_t* source, Combine combine) {
  constexpr bool kSkipUnchanged = rule == Shown::WhereDiffering;
  if (run.count < kVectorBytes) {
    RunChanges changes{};
    for (std::size_t k = 0; k < run.count; ++k) {
      const std::uint8_t value = combine(Vector{source[k]}, Vector{run.pixels[k]})[0];
      changes.pixels |= value != run.pixels[k];
      run.pixels[k] = value;
      if ((rule == Shown::Always || value != run.frame_start[k]) && run.shown[k] != value) {
        run.shown[k] = value;
        changes.shown = true;
      }
    }
    return changes;
  }
  // The last sixteen pixels are done last from their inputs as they were, so they may overlap pixels done
  // already: each pixel's result depends only on its own inputs.
  const std::size_t last = run.count - kVectorBytes;
  const Vector last_pixels = LoadVector(run.pixels + last);
  const Vector last_value = combine(LoadVector(source + last), last_pixels);
  const Vector last_frame_start = LoadVector(run.frame_start + last);
  const Vector last_shown = LoadVector(run.shown + last);
  Vector shown_changes{};
  bool written = !kSkipUnchanged;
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
    written = true;
    for (std::size_t v = 0; v < kBlockVectors; ++v) {
      shown_changes |= WriteVector<rule>(run, k + v * kVectorBytes, values[v]);
    }
  }
  for (; k < last; k += kVectorBytes) {
    const Vector pixels = LoadVector(run.pixels + k);
    const Vector value = combine(LoadVector(source + k), pixels);
    if (kSkipUnchanged && !AnyByteSet(value ^ pixels)) continue;
    written = true;
    shown_changes |= WriteVector<rule>(run, k, value);
  }
  if (!kSkipUnchanged || AnyByteSet(last_value ^ last_pixels)) {
    written = true;
    shown_changes |= WriteVector<rule>(run, last, last_value, last_frame_start, last_shown);
  }
  return {AnyByteSet(shown_changes), written};
}

// Draws `vectors` vectors of the source from pixel k of the run, unless the picture and the shown image hold
// them already; keeps where either changed.
template <std::size_t vectors>
void DrawVectors(const PixelRun& run, const std::uint8_t* source, std::size_t k, Vector& pixel_changes,
                 Vector& shown_changes) {
  std::array<Vector, vectors> values{};
  Vector pixels{};
  Vector shown{};
  for (std::size_t v = 0; v < vectors; ++v) {
    const std::size_t at = k + v * kVectorBytes;
    values[v] = LoadVector(source + at);
    pixels |= values[v] ^ LoadVector(run.pixels + at);
    shown |= values[v] ^ LoadVector(run.shown + at);
  }
  if (!AnyByteSet(pixels | shown)) return;
  pixel_changes |= pixels;
  shown_changes |= shown;
  for (std::size_t v = 0; v < vectors; ++v) {
    StoreVector(run.pixels + k + v * kVectorBytes, values[v]);
    StoreVector(run.shown + k + v * kVectorBytes, values[v]);
  }
}

// A figure's pixels as they are: shown wherever they are drawn. Written only where the picture or the
// shown image does not hold them yet (a text row scrolled up over one much like it, a figure drawn again
// where it was). The last pixels are done as sixteen that overlap those before them: the source never
// overlaps the run (a scroll takes the rows below it).
RunChanges DrawRun(const PixelRun& run, const std::uint8_t* source) {
  if (run.count < kVectorBytes) {
    return CombineRun<Shown::Always>(run, source, [](Vector s, Vector) { return s; });
  }
  Vector pixel_changes{};
  Vector shown_changes{};
  std::size_t k = 0;
  for (; k + kBlockBytes <= run.count; k += kBlockBytes) {
    DrawVectors<kBlockVectors>(run, source, k, pixel_changes, shown_changes);
  }
  for (; k + kVectorBytes <= run.count; k += kVectorBytes) {
    DrawVectors<1>(run, source, k, pixel_changes, shown_changes);
  }
  if (k < run.count) DrawVectors<1>(run, source, run.count - kVectorBytes, pixel_changes, shown_changes);
  return {AnyByteSet(shown_changes), AnyByteSet(pixel_changes)};
}

// Copies `count` pixels (whole screen rows) where they differ from the copy; whether any did.
static_assert(kScreenWidth % kBlockBytes == 0);
bool KeepDiffering(const std::uint8_t* pixels, std::uint8_t* copy, std::size_t count) {
  bool differing = false;
  for (std::size_t k = 0; k < count; k += kBlockBytes) {
    std::array<Vector, kBlockVectors> values{};
    Vector changes{};
    for (std::size_t v = 0; v < kBlockVectors; ++v) {
      values[v] = LoadVector(pixels + k + v * kVectorBytes);
      changes |= values[v] ^ LoadVector(copy + k + v * kVectorBytes);
    }
    if (!AnyByteSet(changes)) continue;
    differing = true;
    for (std::size_t v = 0; v < kBlockVectors; ++v) StoreVector(copy + k + v * kVectorBytes, values[v]);
  }
  return differing;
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

// Each row as `write_run` writes a run; whether the shown image changed. Row r is marked in
// `pixel_rows_changed` where the write may have changed its pixels.
template <typename WriteRun>
bool EachRow(const PixelRows& rows, WriteRun write_run, bool* pixel_rows_changed) {
  bool shown = false;
  for (std::size_t row = 0; row < rows.rows; ++row) {
    const RunChanges changes = write_run(rows.Row(row), rows.SourceRow(row));
    shown |= changes.shown;
    pixel_rows_changed[row] |= changes.pixels;
  }
  return shown;
}

template <Shown rule>
bool ActionRows(const PixelRows& rows, PutAction action, bool* pixel_rows_changed) {
  const auto with = [&rows, pixel_rows_changed](auto combine) {
    return EachRow(
        rows,
        [combine](const PixelRun& run, const std::uint8_t* source) {
          return CombineRun<rule>(run, source, combine);
        },
        pixel_rows_changed);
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

bool WriteAndShow(const PixelRows& rows, PutAction action, Shown rule, bool* pixel_rows_changed) {
  if (rule == Shown::WhereDiffering)
    return ActionRows<Shown::WhereDiffering>(rows, action, pixel_rows_changed);
  if (action == PutAction::Pset) return EachRow(rows, DrawRun, pixel_rows_changed);
  return ActionRows<Shown::Always>(rows, action, pixel_rows_changed);
}

std::size_t RowOf(std::size_t index) {
  return index / kScreenWidth;
}

}  // namespace

void FrameBookkeeping::Restart(const ScreenPixels& pixels) {
  frame_start_ = pixels;
  shown_ = pixels;
  at_input_call_ = pixels;
  rows_written_.fill(false);
  MarkChanged();
}

void FrameBookkeeping::MarkChanged() {
  frame_dirty_ = true;
  busy_since_input_call_ = true;
}

void FrameBookkeeping::WritePixel(ScreenPixels& pixels, std::size_t index, std::uint8_t value) {
  rows_written_[RowOf(index)] = true;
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
  bool* rows_written = &rows_written_[RowOf(first)];
  if (count == kScreenWidth && source_stride == kScreenWidth) {
    // Whole screen rows lie end to end on both sides: one run.
    const PixelRows written{
        {&pixels[first], &frame_start_[first], &shown_[first], count * rows}, 1, source, 0};
    bool changed = false;
    if (WriteAndShow(written, action, rule, &changed)) frame_dirty_ = true;
    if (changed) std::fill_n(rows_written, rows, true);
    return;
  }
  const PixelRows written{
      {&pixels[first], &frame_start_[first], &shown_[first], count}, rows, source, source_stride};
  if (WriteAndShow(written, action, rule, rows_written)) frame_dirty_ = true;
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
  // Each stretch of rows written, one below the other, compared and kept as one.
  for (std::size_t row = 0; row < rows_written_.size();) {
    if (!rows_written_[row]) {
      ++row;
      continue;
    }
    const std::size_t first = row;
    while (row < rows_written_.size() && rows_written_[row]) rows_written_[row++] = false;
    const std::size_t begin = first * kScreenWidth;
    busy |= KeepDiffering(&pixels[begin], &at_input_call_[begin], (row - first) * kScreenWidth);
  }
  return busy;
}

}  // namespace tintor
