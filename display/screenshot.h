#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "display/frame.h"
#include "dosfs/dos_files.h"
#include "vga/screen.h"
#include "vga/text_area.h"

namespace tintor {

// Ctrl+F5, caught by the backend before the keyboard buffer: the whole 320x200 picture as an indexed PNG
// with the palette in force, under the first free name TINTOR00.PNG .. TINTOR99.PNG of the working
// directory, and a notice of the name over the prompt area of the presented frames for two seconds, on the
// row the text cursor is not on (so an answer being typed stays in sight). The screen's memory, the prompt
// area's text and the keyboard buffer stay as they were. Nothing is taken while the text screen is shown.
class Screenshots {
 public:
  static constexpr double kNoticeSeconds = 2.0;

  explicit Screenshots(std::filesystem::path directory);

  // `now_seconds` is the backend's own clock (any that only goes forward).
  void Take(const Screen& screen, double now_seconds);
  // The name the last Take saved under, or "" when it saved nothing.
  const std::string& Saved() const { return saved_; }
  // When the last notice goes, by the clock Take was given.
  double NoticeEnds() const { return notice_until_; }
  // Whether a frame must be presented because the notice due now is not the one last shown.
  bool FrameDue(double now_seconds) const;
  // Draws the notice due at `now_seconds` on a composed frame; `text` tells where the cursor is.
  void Decorate(FrameImage& frame, double now_seconds, const TextArea* text) const;
  // A frame decorated at `now_seconds` is shown.
  void Shown(double now_seconds) { shown_ = std::string(NoticeAt(now_seconds)); }

 private:
  std::string_view NoticeAt(double now_seconds) const;

  std::string saved_;
  // The working directory as it was opened at the start, wherever it is moved meanwhile.
  DosFiles files_;
  std::string notice_;
  double notice_until_ = 0.0;
  std::string shown_;
};

}  // namespace tintor
