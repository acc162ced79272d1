#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tintor {

// The user (or the session script) asked the program to end: closing the window (or losing it, or the
// display), SIGINT, SIGTERM, SIGHUP, "quit". Raised by the input calls; the dispatcher answers it with the
// exit sequence.
struct ExitRequested {};

// A scripted session has run out of input. It unwinds to whoever started the session (a test, or the
// headless entry point); the program does not run its exit sequence.
struct SessionEnded {};

class Screen;
class TextArea;

// What the mouse hardware reports: x 0..639 (two units a pixel), y 0..199, buttons 1 left, 2 right,
// 4 middle, added up.
struct RawMouse {
  int x = 0;
  int y = 0;
  int buttons = 0;
};

// A graphics pointer: 16 screen-mask words then 16 pointer-mask words, row 0 first, bit 15 the leftmost
// pixel. Screen bit 0 with pointer bit 1 draws the pointer's pixel; screen 1 with pointer 0 shows the
// picture.
struct PointerShape {
  std::array<std::uint16_t, 16> screen_mask{};
  std::array<std::uint16_t, 16> pointer_mask{};
};

// What a backend needs to draw the pointer on the presented image (never into the picture).
struct PointerView {
  bool visible = false;
  int driver_x = 0;
  int y = 0;
  int hot_x_driver = 0;  // horizontal hot spot in driver units (two a pixel)
  int hot_y = 0;
  PointerShape shape{};
};

// Everything a backend presents, owned by the program and attached once. The screen is not const: a
// backend starts the screen's next frame (Screen::BeginFrame) once it has shown one.
struct Display {
  Screen* screen = nullptr;
  const TextArea* text = nullptr;
  const PointerView* pointer = nullptr;
};

// Real or scripted input, and the presentation of the screen. The program cannot tell which one runs.
// The input calls (ReadMouse, ReadKey) may present a frame and throw ExitRequested once the user asked to
// end the program (or SessionEnded when a script ran out).
//
// The waiting rule: an input call may sleep (until the next event or the next frame due) only when the
// program is really waiting, that is when the call finds no new input and the program was not busy since
// the previous input call. Busy is drawing something that stays (Screen::BusySinceInputCall), reporting
// work that draws nothing (Screen::ReportWork: a decoder placing rows past the screen's edge), and, for a
// backend with a real clock, taking more than a moment between the two calls. So a loop that works
// between its input calls never sleeps however little each step takes, and an idle loop (a prompt, a tool
// resting, a rubber band held still) sleeps at every pass and costs nothing measurable.
//
// A press and its release are never lost (a mouse read sees a press released since the last one), and
// keys are never held behind the mouse.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void Attach(const Display& display) = 0;
  virtual bool MousePresent() = 0;
  virtual RawMouse ReadMouse() = 0;
  // The next key of the keyboard buffer: "" when none is waiting, one character for ordinary keys,
  // "\0" + scan code for extended keys. Never waits.
  virtual std::string ReadKey() = 0;
  // Seconds since midnight.
  virtual double TimeOfDay() = 0;
  // The screen's mode changed (text <-> graphics); a backend may present at once.
  virtual void ModeChanged() {}
};

}  // namespace tintor
