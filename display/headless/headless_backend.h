#pragma once

#include <deque>
#include <filesystem>
#include <string>

#include "display/backend.h"
#include "display/headless/session_script.h"
#include "display/screenshot.h"

namespace tintor {

// Runs the program with no display, driven by a session script, by the rule of time written in
// session_script.h: each input call first moves the script on (carrying out the lines up to and including
// the next mouse line whenever the current mouse line has no ticks left); a ReadMouse then uses one tick
// of the current mouse line, a ReadKey only when the program is waiting. When no mouse line is left the
// call throws SessionEnded; after a quit line every call throws ExitRequested, as after an exit signal.
// The clock starts at the script's clock and advances one millisecond a tick. Each tick is also one frame
// of the display: a shot shows what was drawn during the tick before it. File names in the script are
// relative to `directory`.
//
// An output step that cannot be carried out (its file a FIFO, or not writable) ends the session as a quit
// line does, so that the exit sequence runs, and OutputFailure() then tells why (at the welcome, before
// anything has been written, the failure is thrown at once as std::runtime_error). SIGINT or SIGTERM while
// a step waits to write ends the session the same way, with nothing to report.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(SessionScript script, std::filesystem::path directory);

  void Attach(const Display& display) override { display_ = display; }
  bool MousePresent() override { return true; }
  RawMouse ReadMouse() override;
  std::string ReadKey() override;
  double TimeOfDay() override;

  long long TicksUsed() const { return ticks_used_; }
  // Why an output step ended the session; empty when none did.
  const std::string& OutputFailure() const { return output_failure_; }

 private:
  enum class LastCall { None, Mouse, Key };
  void ThrowIfExitAsked() const;
  void MoveOn();
  void CarryOut(const ScriptStep& step);
  void CarryOutStep(const ScriptStep& step);
  bool BusySinceInputCall();
  void UseTick();
  double Seconds() const;
  std::string NextKey();
  const Display& AttachedDisplay() const;

  SessionScript script_;
  std::filesystem::path directory_;
  Display display_{};
  std::size_t next_step_ = 0;
  RawMouse current_{};
  int ticks_left_ = 0;
  std::deque<char> keys_;
  LastCall last_call_ = LastCall::None;
  long long ticks_used_ = 0;
  bool quit_ = false;
  std::string output_failure_;
  Screenshots screenshots_{directory_};
};

}  // namespace tintor
