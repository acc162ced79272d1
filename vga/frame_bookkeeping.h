#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vga/put_action.h"

namespace tintor {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr std::size_t kScreenPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

using ScreenPixels = std::array<std::uint8_t, kScreenPixels>;

// What a write leaves on the display. A block pasted back over a preview within one frame must not hide
// the preview (an outline drawn and wiped, a block XORed twice): a paste shows only where it leaves a value
// that differs from the frame's start. A figure is shown wherever it is drawn, also where it puts back the
// frame-start value: a rubber band held still is wiped by the background paste and drawn again on every
// poll, and it is the figure the eye sees, not the instant without it.
enum class Shown { WhereDiffering, Always };

// The screen's display bookkeeping, beside its pixels. A preview that is drawn and at once undone within
// one frame must still be seen, as it was on a CRT, so the display shows, for each frame, every pixel that
// changed during it: this keeps the pixels as the frame began and the image the frame shows, and tells
// whether that image changed. It also keeps the pixels as the previous input call found them, for the
// waiting rule: the program is waiting only when it neither drew nor worked since then.
//
// Every write to the pixels comes through here, so a pixel that differs from its value at the frame's start
// is always shown as it is; a paste skips the stretches it leaves unchanged on the strength of that.
class FrameBookkeeping {
 public:
  // All pixels were set at once (the graphics screen entered): the frame starts on them.
  void Restart(const ScreenPixels& pixels);
  // The palette or the screen mode changed.
  void MarkChanged();

  void WritePixel(ScreenPixels& pixels, std::size_t index, std::uint8_t value);
  // pixels[first + k] = action(source[k], pixels[first + k]) for k < count, within one row.
  void WriteRun(ScreenPixels& pixels, std::size_t first, std::size_t count, const std::uint8_t* source,
                PutAction action, Shown rule);
  // The same for `rows` rows one below the other, row r from source + r * source_stride.
  void WriteRows(ScreenPixels& pixels, std::size_t first, std::size_t count, std::size_t rows,
                 const std::uint8_t* source, std::size_t source_stride, PutAction action, Shown rule);

  std::span<const std::uint8_t, kScreenPixels> ShownPixels() const { return shown_; }
  // Whether the display must show a new frame: the shown image changed since the frame began (or the
  // palette or mode did), or the last frame showed a preview that is gone from the picture.
  bool ChangedSinceFrameStart() const { return frame_dirty_; }
  void BeginFrame(const ScreenPixels& pixels);

  // Work that may draw nothing is still work: a decoder placing rows past the screen's edge, whose next key
  // read must not wait as the key read of an idle loop does. Counts as drawing for the period.
  void ReportWork() { busy_since_input_call_ = true; }
  // Whether the program was busy since the previous call: a pixel, the palette or the mode changed, or
  // work was reported. A new period begins. Each input call asks once; pixels drawn and put back in
  // between (a status line printed again, a rubber band held still) count as nothing drawn.
  bool BusySinceInputCall(const ScreenPixels& pixels);

 private:
  ScreenPixels frame_start_{};
  ScreenPixels shown_{};
  ScreenPixels at_input_call_{};
  bool frame_dirty_ = true;
  bool busy_since_input_call_ = true;
  // The rows whose pixels a write may have changed since the previous input call.
  std::array<bool, kScreenHeight> rows_written_{};
};

}  // namespace tintor
