#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tintor {

// A session script, a regular file of at most 64 MiB (kSessionScriptLimitBytes), one step a line:
//   # comment              (blank lines are ignored too)
//   clock SECONDS          optional first line: the time of day the headless clock starts at
//   mouse X Y BUTTONS [TICKS]
//   keys TEXT              escapes \e Esc, \r Enter, \b Backspace, \s space, \\ backslash, \xHH any byte
//                          (blanks at the ends of TEXT are dropped: write a typed blank there as \s)
//   dump FILE | palette FILE | text FILE | shot FILE
//   screenshot             what Ctrl+F5 does in the window: the next free TINTORnn.PNG, and its notice
//   quit
//
// The files of dump, palette, text and shot are regular files, created or replaced, or devices
// (/dev/null, a terminal). One that is a FIFO, or cannot be written, ends the session as quit does: the
// program runs its exit sequence, then names the file and the reason on stderr and exits with status 1.
// SIGINT or SIGTERM while such a step waits (on a terminal whose output is stopped) ends it as at any time.
//
// Time runs in ticks, and each tick is one frame of the display. A mouse line holds its state for TICKS
// ticks; the lines after it are carried out (keys put in the keyboard buffer, files written) when its ticks
// are used up and the program next reads input. Every mouse read uses one tick. A key read uses one only
// when the program is waiting, as a real backend would sleep then (the waiting rule of backend.h, where
// time is ticks): the read finds no key, the program was not busy since its previous input call (it drew
// nothing and reported no work), and that call was not the mouse read of the same polling pass. So a
// prompt typed ahead takes no time, a loop that works between its key reads (a decoder looking for a key
// after every row, on the screen or past its edge) never runs the script out, and a wait that reads keys
// alone passes over mouse lines (a click at a prompt) to the keys after them.
struct ScriptStep {
  enum class Kind { Mouse, Keys, Dump, Palette, Text, Shot, Screenshot, Quit };
  Kind kind = Kind::Mouse;
  int x = 0;
  int y = 0;
  int buttons = 0;
  int ticks = 1;
  std::string text;  // the keys (escapes resolved) or the file name
};

struct SessionScript {
  double clock_seconds = 0.0;
  std::vector<ScriptStep> steps;
};

// A script file is read only when it is a regular file of at most this many bytes (64 MiB).
inline constexpr std::size_t kSessionScriptLimitBytes = std::size_t{64} << 20;

// The script, or the message naming the first line it cannot read.
std::variant<SessionScript, std::string> ReadSessionScript(std::string_view text);
// The same, throwing std::invalid_argument with that message.
SessionScript ParseSessionScript(std::string_view text);
// The script in a file, throwing std::invalid_argument naming the file when it is not a regular file (a
// directory, a FIFO, a device), is larger than kSessionScriptLimitBytes or cannot be read, and as
// ParseSessionScript does when a line cannot be read. Nothing waits: a FIFO is refused, not opened for
// reading.
SessionScript LoadSessionScript(const std::filesystem::path& path);

// Builds a script in C++ the way a user works: point, press, drag, type.
class SessionBuilder {
 public:
  SessionBuilder& Clock(double seconds);
  SessionBuilder& Mouse(int driver_x, int y, int buttons, int ticks = 1);
  // Positions in screen pixels; x is doubled for the driver (add a half pixel with MouseDriverX).
  SessionBuilder& Move(int x, int y, int ticks = 1) { return Mouse(2 * x, y, 0, ticks); }
  SessionBuilder& Press(int x, int y, int buttons = 1, int ticks = 1) {
    return Mouse(2 * x, y, buttons, ticks);
  }
  // Press and release at one place.
  SessionBuilder& Click(int x, int y, int buttons = 1);
  // Press at (x1, y1), move in `steps` even steps to (x2, y2) holding the buttons, release there.
  SessionBuilder& Drag(int x1, int y1, int x2, int y2, int buttons = 1, int steps = 4);
  // Keys as raw bytes (no escapes): Keys("pic\r"), Keys("\x1b").
  SessionBuilder& Keys(std::string_view raw_keys);
  SessionBuilder& Dump(std::string_view file);
  SessionBuilder& Palette(std::string_view file);
  SessionBuilder& Text(std::string_view file);
  SessionBuilder& Shot(std::string_view file);
  SessionBuilder& Screenshot();
  SessionBuilder& Quit();

  const SessionScript& Script() const { return script_; }
  // The same session in the text format.
  std::string ToText() const;

 private:
  SessionScript script_;
};

}  // namespace tintor
