#pragma once

#include <string>

#include "editor/editor.h"

namespace tintor {

// How the program ended, for its entry to tell: what the user is to read on the standard error (empty
// after the Exit cell and whenever nothing was to be kept), and whether work was lost.
struct ProgramEnd {
  std::string message;
  bool failed = false;
};

// The program: welcome, start-up, then the main loop and the tools it starts, until the Exit cell or a
// request to exit (window closed, SIGINT, SIGTERM) has run the exit sequence; a request to exit first keeps
// the work not saved (LASTPIC.BSV, LASTPIC.PAL: see kept_work.h). Every numbered error goes to the error
// handler and on to the main loop. When a file the editor cannot work without fails at start-up, the user
// is told, and after a key the exit sequence runs and StartUpFailed is thrown.
ProgramEnd RunTintor(Editor& editor);

}  // namespace tintor
