#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/editor.h"

namespace tintor {

// On the text screen as the program finds it: the welcome lines, then a key (discarded).
void ShowWelcome(Editor& editor);

// What start-up tells the user about a file it needs, in the two rows of the prompt area: the first names
// the file and what is wrong with it, the second what follows.
struct StartUpNotice {
  std::string problem;
  std::string consequence;
};

// Started: the editor is fully started, maybe with notices to show first (DEFAULT.PAL missing or
// unusable: the VGA colours are used; TOOLS.ICO missing or unusable: the program's own panel picture is).
// CannotStart: a file the editor cannot work without (a view scratch file, or the folder itself) failed;
// the last notice tells which, and `why` says it again, with the folder, for the standard error.
enum class StartUpEnd { Started, CannotStart };
struct StartUpReport {
  StartUpEnd end = StartUpEnd::Started;
  std::vector<StartUpNotice> notices;
  std::string why;
};

// From the mouse reset to the crosshair pointer: the graphics screen, DEFAULT.PAL, the blank picture in
// FULL.BSV, the panels, the selector and the canvas frame, NOTFULL.BSV and NFULL.BSV. A file step that
// fails stops it there with a report, never with an error; nothing of start-up is left to be done later.
StartUpReport StartUp(Editor& editor);

// Shows each notice in the prompt area, in colours that can be read, and waits for a key or a left click
// after each; the prompt area is cleared afterwards.
void ShowStartUpNotice(Editor& editor, const StartUpReport& report);

// Thrown out of the program, after the exit sequence, when the editor could not start: what() says why.
// The program's entry prints it and ends with a failure status.
struct StartUpFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace tintor
