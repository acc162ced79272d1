#include "colour/palette_editor.h"

#include <array>
#include <cmath>
#include <optional>

#include "colour/colour_strip.h"
#include "colour/palette_files.h"
#include "editor/prompts.h"

namespace tintor {

namespace {

constexpr int kMaxComponent = 63;

struct Components {
  int red = 0;
  int green = 0;
  int blue = 0;
  std::int32_t Packed() const { return PackPalette(red, green, blue); }
};

// The three controls, each a column 10 pixels wide with an up and a down half.
constexpr std::array<int, 3> kControlX = {50, 100, 150};

void WipeSelectorArea(Screen& screen) {
  screen.FillBox(50, 144, 212, 182, 0);
}

// Whole-number division by counting up, as the packed value is split: a value below 65536 has blue 0.
Components Split(std::int32_t value) {
  Components c;
  c.blue = value / 65536;
  c.green = (value - 65536 * c.blue) / 256;
  c.red = value - 65536 * c.blue - 256 * c.green;
  return c;
}

int& Component(Components& c, int control) {
  if (control == 0) return c.red;
  if (control == 1) return c.green;
  return c.blue;
}

int WholeSeconds(Editor& editor) {
  return static_cast<int>(editor.services.TimeOfDay());
}

void PrintComponents(Editor& editor, const Components& c) {
  ScreenServices& services = editor.services;
  services.PrintItem("RED", LineEnd::Continue);
  services.PrintItem(Integer{c.red}, LineEnd::Continue);
  services.PrintItem("GREEN", LineEnd::Continue);
  services.PrintItem(Integer{c.green}, LineEnd::Continue);
  services.PrintItem("BLUE", LineEnd::Continue);
  services.PrintItem(Integer{c.blue}, LineEnd::End);
}

void ApplyEntry(Editor& editor, const Components& c) {
  editor.screen().SetPaletteEntry(editor.CurrentColour, c.Packed());
}

bool CanStep(int value, int step) {
  return step > 0 ? value < kMaxComponent : value > 0;
}

// After one step at the press the value repeats once the seconds counter has moved on by 2 (between one
// and two seconds later), twenty steps a second until the release or the limit. A step at every poll, as
// on the machines the program was made for, would now run to the limit between two frames. The repeats
// are counted from the first one, so the pace does not drift with the length of a poll. The pointer's
// position is not looked at while the button is held.
constexpr double kRepeatsPerSecond = 20.0;
// The clock is a sum of small steps: a repeat due at a whole number of periods is not missed by a rounding.
constexpr double kClockSlack = 1e-6;

int RepeatsDue(double first_repeat, double now) {
  return 1 + static_cast<int>(std::floor((now - first_repeat) * kRepeatsPerSecond + kClockSlack));
}

void HoldLoop(Editor& editor, Components& c, int control, int step, int t0) {
  int& value = Component(c, control);
  std::optional<double> first_repeat;
  int repeats = 0;
  do {
    editor.ReadMouse();
    if (WholeSeconds(editor) - t0 > 1 && CanStep(value, step)) {
      const double now = editor.services.TimeOfDay();
      if (!first_repeat) first_repeat = now;
      if (RepeatsDue(*first_repeat, now) > repeats) {
        ++repeats;
        value += step;
        ApplyEntry(editor, c);
        PrintComponents(editor, c);
      }
    }
  } while (editor.Buttons() != 0);
}

void StepControl(Editor& editor, Components& c, int control) {
  int& value = Component(c, control);
  if (editor.Py() < 163 && CanStep(value, +1)) {
    ++value;
    ApplyEntry(editor, c);
    HoldLoop(editor, c, control, +1, WholeSeconds(editor));
  }
  if (editor.Py() > 163 && CanStep(value, -1)) {
    --value;
    ApplyEntry(editor, c);
    HoldLoop(editor, c, control, -1, WholeSeconds(editor));
  }
}

bool InControl(double px, int py, int x) {
  return px > x && px < x + 10 && py > 144 && py < 182;
}

bool OnSwatch(double px, int py) {
  return px > layout::kSwatchX1 && px < layout::kSwatchX2 && py > layout::kSwatchY1 && py < layout::kSwatchY2;
}

void Close(Editor& editor, const Components& c, int buttons) {
  const int index = editor.CurrentColour;
  if (buttons == 2) {
    const std::int32_t value = DefaultPaletteEntry(editor, index);
    editor.screen().SetPaletteEntry(index, value);
    editor.PaletteTable[static_cast<std::size_t>(index)] = value;
  } else if (buttons == 1) {
    editor.PaletteTable[static_cast<std::size_t>(index)] = c.Packed();
  } else {
    // Any other button state on the swatch (middle, or several buttons) takes the edit back: neither the
    // screen nor the table keeps a colour the table does not hold.
    editor.screen().SetPaletteEntry(index, editor.PaletteTable[static_cast<std::size_t>(index)]);
  }
}

}  // namespace

void RunPaletteEditor(Editor& editor) {
  editor.HidePointer();
  editor.ClearClip();
  Screen& screen = editor.screen();
  WipeSelectorArea(screen);
  for (int x : kControlX) DrawArrowColumn(screen, x);
  editor.ShowPointer();
  // Opened from the main loop the pointer is still hidden by the click; it must be seen while editing.
  int extra_shows = 0;
  for (; !editor.mouse.Visible(); ++extra_shows) editor.ShowPointer();

  Components c = Split(editor.PaletteTable[static_cast<std::size_t>(editor.CurrentColour)]);
  while (true) {
    editor.ReadMouse();
    for (int control = 0; control < 3; ++control) {
      if (editor.Buttons() == 1 && InControl(editor.Px(), editor.Py(), kControlX[control])) {
        StepControl(editor, c, control);
      }
    }
    PrintComponents(editor, c);
    if (editor.Buttons() != 0 && OnSwatch(editor.Px(), editor.Py())) break;
  }

  Close(editor, c, editor.Buttons());
  screen.FillBox(50, 144, 212, 182, 0);
  DrawColourSelector(editor);
  editor.services.ClearPromptArea();
  // The press that closed the editor is not the caller's: held on, a middle press would switch the view
  // in the next pass of the tool that opened the editor, a left one would act there.
  editor.WaitForButtonsUp();
  for (; extra_shows > 0; --extra_shows) editor.HidePointer();
}

}  // namespace tintor
