/*
 * Saves the picture as a PNG and keeps a timed notice of how that went. Take writes the file and
 * sets the notice with its end time; Decorate then paints it into composed frames, so the screen's
 * own memory is left alone. FrameDue compares the notice due now with the one last recorded by
 * Shown, which must therefore follow each presented frame.
 */
#include "display/screenshot.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "dosfs/basic_error.h"
#include "dosfs/dos_files.h"
#include "format/palette_levels.h"
#include "format/png_format.h"

namespace tintor {

namespace {

constexpr int kNames = 100;
constexpr int kGlyphSize = 8;
constexpr int kPromptFirstRow = 24;
constexpr int kPromptLastRow = 25;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0;

std::string ShotName(int number) {
  char name[16] = {};
  std::snprintf(name, sizeof name, "TINTOR%02d.PNG", number);
  return name;
}

// Tries the numbers upwards, so a gap left by a deleted file is filled first; no value means all
// 100 names exist.
std::optional<std::string> FirstFreeName(const DosFiles& files) {
  for (int number = 0; number < kNames; ++number) {
    std::string name = ShotName(number);
    if (!files.Exists(name)) return name;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> PictureAsPng(const Screen& screen) {
  ColourList palette;
  for (const Rgb6& entry : screen.Palette()) {
    palette.push_back({Scale6To8(entry.red), Scale6To8(entry.green), Scale6To8(entry.blue)});
  }
  return EncodeIndexedPng(kScreenWidth, kScreenHeight, screen.Pixels(), palette);
}

// White on black over a whole text row, whatever the palette makes of the program's own text colours.
void DrawNoticeRow(FrameImage& frame, int row, std::string_view text) {
  // Rows count from 1 and cells grow with the frame's scale: row 25 at scale 2 starts at y = 24 *
  // 16 = 384 and needs a frame at least 400 high, or nothing is drawn.
  const int cell_size = kGlyphSize * frame.scale;
  const int top = (row - 1) * cell_size;
  if (frame.height < top + cell_size) return;
  for (int y = top; y < top + cell_size; ++y) {
    const auto line = static_cast<std::size_t>((y - top) / frame.scale);
    for (int x = 0; x < frame.width; ++x) {
      const auto cell = static_cast<std::size_t>(x / cell_size);
      const std::uint8_t row_bits =
          cell < text.size() ? Glyph(static_cast<unsigned char>(text[cell]))[line] : 0;
      // Bit 7 is the leftmost pixel of a glyph. At scale 2, x = 35 lies in cell 2, glyph column 17
      // % 8 = 1, so bit 6 is tested.
      const bool lit = ((row_bits >> (7 - x / frame.scale % kGlyphSize)) & 1) != 0;
      frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                   static_cast<std::size_t>(x)] = lit ? kWhite : kBlack;
    }
  }
}

}  // namespace

Screenshots::Screenshots(std::filesystem::path directory) : files_(std::move(directory)) {}

void Screenshots::Take(const Screen& screen, double now_seconds) {
  // Cleared before the mode check, so a refused Take leaves no stale name, though an earlier
  // notice runs on.
  saved_.clear();
  if (!screen.InGraphicsMode()) return;
  const std::optional<std::string> name = FirstFreeName(files_);
  if (!name) {
    notice_ = "TINTOR00-99.PNG are all taken";
  } else {
    // A screenshot is no command of the program: its failure is shown here, never raised into the command
    // that runs.
    try {
      files_.WriteFileBytes(*name, PictureAsPng(screen));
      saved_ = *name;
      notice_ = "Saved " + *name;
    } catch (const BasicError& failure) {
      notice_ = "Can't save " + *name + " (error " + std::to_string(failure.number) + ")";
    }
  }
  notice_until_ = now_seconds + kNoticeSeconds;
}

std::string_view Screenshots::NoticeAt(double now_seconds) const {
  return now_seconds < notice_until_ ? std::string_view(notice_) : std::string_view();
}

bool Screenshots::FrameDue(double now_seconds) const {
  // Differs both when a notice appears and when it expires, as the text due is then empty; the
  // second case gets the frame that removes it.
  return NoticeAt(now_seconds) != shown_;
}

void Screenshots::Decorate(FrameImage& frame, double now_seconds, const TextArea* text) const {
  const std::string_view notice = NoticeAt(now_seconds);
  if (notice.empty()) return;
  const bool cursor_on_last = text != nullptr && text->CursorRow() == kPromptLastRow;
  DrawNoticeRow(frame, cursor_on_last ? kPromptFirstRow : kPromptLastRow, notice);
}

}  // namespace tintor
