#include "shell/dispatcher.h"

#include <new>
#include <optional>

#include "draw/freehand.h"
#include "platform/basic_error.h"
#include "shell/error_handler.h"
#include "shell/exit_sequence.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

namespace tintor {

namespace {

Next Run(Editor& editor, Next next) {
  if (next == Next::DrawTool) return RunDraw(editor);
  return MainLoopEntry(editor);
}

}  // namespace

void RunTintor(Editor& editor) {
  // What a save cut short by a crash left behind goes before this run writes anything.
  editor.files().RemoveStaleTemporaries();
  try {
    ShowWelcome(editor);
  } catch (const ExitRequested&) {
    return;
  }
  std::optional<int> pending_error;
  bool exit_requested = false;
  bool started = false;
  Next next = Next::MainLoop;
  while (true) {
    try {
      if (!started) {
        started = true;
        StartUp(editor);
      }
      if (pending_error) {
        const int error_number = *pending_error;
        pending_error.reset();
        ErrorHandler(editor, error_number);
        next = Next::MainLoop;
      }
      if (next == Next::Exit) {
        ExitSequence(editor);
        return;
      }
      next = Run(editor, next);
    } catch (const BasicError& failure) {
      // When the user asked to leave, nothing is left to report to: the program ends.
      if (exit_requested) return;
      pending_error = failure.number;
    } catch (const std::bad_alloc&) {
      // No memory for what a command asked is error 7 like any other failure: the command is abandoned
      // and the editor goes on.
      if (exit_requested) return;
      pending_error = error::kOutOfMemory;
    } catch (const ExitRequested&) {
      exit_requested = true;
      pending_error.reset();
      next = Next::Exit;
    }
  }
}

}  // namespace tintor
