#pragma once

#include "editor/editor.h"

namespace tintor {

// The program: welcome, start-up, then the main loop and the tools it starts, until the Exit cell or a
// request to exit (window closed, SIGINT, SIGTERM) has run the exit sequence; a request to exit first keeps
// the work not saved (LASTPIC.BSV, LASTPIC.PAL). Every numbered error goes to the error handler and on to
// the main loop. When a file the editor cannot work without fails at start-up, the user is told, and after
// a key the exit sequence runs and StartUpFailed is thrown.
void RunTintor(Editor& editor);

}  // namespace tintor
