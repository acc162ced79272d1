/*
 * Plays a session script as the mouse, keyboard and clock of a program, and writes the files that
 * the script asks for. An input call checks for an exit, lets MoveOn run script steps until the
 * current mouse line has a tick left, and then answers from current_ or keys_. Time is nothing but
 * the count of ticks used, so a run does not depend on the speed of the machine. Display steps
 * read the attached screen and text, so Attach must come before the first of them.
 */
#include "display/headless/headless_backend.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "display/backend.h"
#include "display/exit_signals.h"
#include "display/frame.h"
#include "display/headless/session_files.h"
#include "format/bsv_format.h"
#include "format/image_block.h"
#include "format/pal_format.h"
#include "format/png_format.h"
#include "vga/screen.h"
#include "vga/text_area.h"

namespace tintor {

namespace {

constexpr double kSecondsPerTick = 0.001;
constexpr double kSecondsPerDay = 86400.0;
constexpr int kTextFileColumns = TextArea::kGraphicsColumns;

// The file is a BSV header, then an image block: its own header and the screen's pixels. The
// buffer starts zeroed, so bytes of the block past the pixels are written as 0.
void WriteDump(const std::filesystem::path& path, const Screen& screen) {
  std::vector<std::uint8_t> bytes(kBsvHeaderBytes + kBlockBufferBytes);
  const auto header = EncodeBsvHeader(static_cast<std::uint16_t>(kBlockBufferBytes));
  std::copy(header.begin(), header.end(), bytes.begin());
  const std::span<std::uint8_t> block = std::span(bytes).subspan(kBsvHeaderBytes);
  WriteImageBlockHeader(block, kScreenWidth, kScreenHeight);
  const auto pixels = screen.Pixels();
  std::copy(pixels.begin(), pixels.end(), block.begin() + kImageBlockHeaderBytes);
  WriteSessionOutput(path, bytes);
}

void WritePalette(const std::filesystem::path& path, const Screen& screen) {
  PaletteTable table{};
  for (std::size_t n = 0; n < table.size(); ++n) {
    const Rgb6 entry = screen.Palette()[n];
    table[n] = PackPalette(entry.red, entry.green, entry.blue);
  }
  WriteSessionOutput(path, EncodePalFile(table));
}

// The 40-column grid of the editor's screen; on the 80-column text screen all 80 columns.
void WriteText(const std::filesystem::path& path, const Display& display) {
  const TextArea& text = *display.text;
  const int columns = display.screen->InGraphicsMode() ? kTextFileColumns : TextArea::kTextColumns;
  std::string lines;
  for (int row = 1; row <= TextArea::kRows; ++row) {
    std::string line = text.RowText(row);
    // Pads a short row and cuts a long one, so every line of the file has the same width.
    line.resize(static_cast<std::size_t>(columns), ' ');
    for (char& c : line) {
      if (c == '\0') c = ' ';
    }
    lines += line + '\n';
  }
  WriteSessionOutput(path, std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()));
}

void WriteShot(const std::filesystem::path& path, const Display& display, Screenshots& screenshots,
               double now_seconds) {
  FrameImage frame;
  ComposeFrame(display, frame);
  // Must come before ToRgbImage, which copies the pixels; anything drawn on the frame later would
  // not reach the file.
  screenshots.Decorate(frame, now_seconds, display.text);
  const RgbImage image = ToRgbImage(frame);
  WriteSessionOutput(path, EncodeRgbPng(image.width, image.height, image.rgb));
}

}  // namespace

// The member initialiser of screenshots_ reads directory_, not the moved-from parameter, so
// directory_ must stay declared before it.
HeadlessBackend::HeadlessBackend(SessionScript script, std::filesystem::path directory)
    : script_(std::move(script)), directory_(std::move(directory)) {}

RawMouse HeadlessBackend::ReadMouse() {
  ThrowIfExitAsked();
  MoveOn();
  BusySinceInputCall();  // every input call ends a period of work, also one that does not ask
  UseTick();
  last_call_ = LastCall::Mouse;
  return current_;
}

std::string HeadlessBackend::ReadKey() {
  ThrowIfExitAsked();
  MoveOn();
  // The key read of a polling pass belongs to the tick its mouse read used; a key read that finds a key,
  // or follows drawing or other work, is not waiting and takes no time.
  const bool busy = BusySinceInputCall();
  // The busy state is fetched beforehand because the short-circuit here could skip the call. Of
  // two idle key reads after a mouse read, the first is free and the second uses a tick.
  if (last_call_ != LastCall::Mouse && keys_.empty() && !busy) UseTick();
  last_call_ = LastCall::Key;
  return NextKey();
}

double HeadlessBackend::TimeOfDay() {
  // Wraps at midnight: a clock of 86399.5 after 1000 ticks gives 86400.5, returned as 0.5.
  return std::fmod(script_.clock_seconds + Seconds(), kSecondsPerDay);
}

double HeadlessBackend::Seconds() const {
  return static_cast<double>(ticks_used_) * kSecondsPerTick;
}

void HeadlessBackend::ThrowIfExitAsked() const {
  if (quit_ || ExitSignalled()) throw ExitRequested{};
}

void HeadlessBackend::MoveOn() {
  // On return at least one tick is left, which UseTick relies on. A mouse line of 0 ticks sets
  // current_ but the loop goes straight on to the next step.
  while (ticks_left_ == 0) {
    if (next_step_ == script_.steps.size()) throw SessionEnded{};
    const ScriptStep& step = script_.steps[next_step_++];
    if (step.kind == ScriptStep::Kind::Mouse) {
      current_ = {step.x, step.y, step.buttons};
      ticks_left_ = step.ticks;
    } else {
      CarryOut(step);
      // Stops at once after a quit step or a signal, before any later step is carried out.
      ThrowIfExitAsked();
    }
  }
}

void HeadlessBackend::CarryOut(const ScriptStep& step) {
  try {
    CarryOutStep(step);
  } catch (const std::runtime_error& failure) {
    // Before the graphics screen (at the welcome) the program has written nothing yet: it ends at once.
    if (!AttachedDisplay().screen->InGraphicsMode()) throw;
    output_failure_ = failure.what();
    // Keeps later input calls throwing too, should the program make more of them while it exits.
    quit_ = true;
    throw ExitRequested{};
  }
}

void HeadlessBackend::CarryOutStep(const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::Kind::Keys:
      keys_.insert(keys_.end(), step.text.begin(), step.text.end());
      break;
    case ScriptStep::Kind::Dump:
      WriteDump(directory_ / step.text, *AttachedDisplay().screen);
      break;
    case ScriptStep::Kind::Palette:
      WritePalette(directory_ / step.text, *AttachedDisplay().screen);
      break;
    case ScriptStep::Kind::Text:
      WriteText(directory_ / step.text, AttachedDisplay());
      break;
    case ScriptStep::Kind::Shot:
      WriteShot(directory_ / step.text, AttachedDisplay(), screenshots_, Seconds());
      break;
    case ScriptStep::Kind::Screenshot:
      screenshots_.Take(*AttachedDisplay().screen, Seconds());
      break;
    case ScriptStep::Kind::Quit:
      quit_ = true;
      break;
    case ScriptStep::Kind::Mouse:
      break;
  }
}

bool HeadlessBackend::BusySinceInputCall() {
  return display_.screen != nullptr && display_.screen->BusySinceInputCall();
}

void HeadlessBackend::UseTick() {
  --ticks_left_;
  ++ticks_used_;
  if (display_.screen != nullptr && display_.screen->ChangedSinceFrameStart()) display_.screen->BeginFrame();
}

std::string HeadlessBackend::NextKey() {
  if (keys_.empty()) return {};
  std::string key(1, keys_.front());
  keys_.pop_front();
  // A zero byte starts a two-character key, so both are taken together. If the queue ends after
  // the zero, a second zero fills the pair.
  if (key.front() == '\0') {
    key += keys_.empty() ? '\0' : keys_.front();
    if (!keys_.empty()) keys_.pop_front();
  }
  return key;
}

const Display& HeadlessBackend::AttachedDisplay() const {
  if (display_.screen == nullptr || display_.text == nullptr) {
    throw std::logic_error("the session script writes the display, but none is attached");
  }
  return display_;
}

}  // namespace tintor
