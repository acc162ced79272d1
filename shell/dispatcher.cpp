#include "shell/dispatcher.h"

#include <new>
#include <optional>

#include "display/backend.h"
#include "dosfs/basic_error.h"
#include "draw/freehand.h"
#include "shell/error_handler.h"
#include "shell/exit_sequence.h"
#include "shell/kept_work.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

namespace tintor {

namespace {

Next Run(Editor& editor, Next next) {
  if (next == Next::DrawTool) return RunDraw(editor);
  return MainLoopEntry(editor);
}

// A program ended from outside keeps the work the user has not saved; what became of it is told once the
// program has left its screen.
KeptWork KeepWorkOnTheWayOut(Editor& editor) {
  try {
    return KeepUnsavedWork(editor);
  } catch (const std::bad_alloc&) {
    KeptWork lost;
    lost.outcome = KeptWork::Outcome::Lost;
    lost.not_written = "no memory was left to write it";
    return lost;
  }
}

ProgramEnd EndFor(const KeptWork& kept, const Editor& editor) {
  return {KeptWorkReport(kept, editor.services.files.DirectoryPath()), kept.Failed()};
}

// The main loop and the tools it starts, with every numbered error reported and the main loop resumed,
// until the Exit cell or a request to exit has run the exit sequence.
ProgramEnd RunEditor(Editor& editor) {
  std::optional<int> pending_error;
  bool exit_requested = false;
  Next next = Next::MainLoop;
  while (true) {
    try {
      if (pending_error) {
        const int error_number = *pending_error;
        pending_error.reset();
        ErrorHandler(editor, error_number);
        next = Next::MainLoop;
      }
      if (next == Next::Exit) {
        // The Exit cell is the user's own choice and keeps nothing.
        const KeptWork kept = exit_requested ? KeepWorkOnTheWayOut(editor) : KeptWork{};
        ExitSequence(editor, kept.Left());
        return EndFor(kept, editor);
      }
      next = Run(editor, next);
    } catch (const BasicError& failure) {
      // When the user asked to leave, nothing is left to report to: the program ends.
      if (exit_requested) return {};
      pending_error = failure.number;
    } catch (const std::bad_alloc&) {
      // No memory for what a command asked is error 7 like any other failure: the command is abandoned
      // and the editor goes on.
      if (exit_requested) return {};
      pending_error = error::kOutOfMemory;
    } catch (const ExitRequested&) {
      exit_requested = true;
      pending_error.reset();
      next = Next::Exit;
    }
  }
}

// The notice start-up left, read by the user; false when a request to exit came instead.
bool NoticeRead(Editor& editor, const StartUpReport& report) {
  try {
    ShowStartUpNotice(editor, report);
  } catch (const ExitRequested&) {
    return false;
  }
  return true;
}

}  // namespace

ProgramEnd RunTintor(Editor& editor) {
  // What a save cut short by a crash left behind goes before this run writes anything.
  editor.files().RemoveStaleTemporaries();
  try {
    ShowWelcome(editor);
  } catch (const ExitRequested&) {
    return {};
  }
  const StartUpReport report = StartUp(editor);
  const bool read = NoticeRead(editor, report);
  if (report.end == StartUpEnd::CannotStart) {
    ExitSequence(editor);
    throw StartUpFailed(report.why);
  }
  if (!read) {
    ExitSequence(editor);
    return {};
  }
  return RunEditor(editor);
}

}  // namespace tintor
