#include "shell/error_handler.h"

#include "dosfs/basic_error.h"
#include "editor/prompts.h"
#include "editor/view_toggle.h"

namespace tintor {

namespace {

bool IsGifLimitError(int error_number) {
  return error_number >= 253 && error_number <= 255;
}

void PrintMessage(Editor& editor, int error_number) {
  ScreenServices& services = editor.services;
  const std::string name = UpperCase(editor.FileName);
  if (error_number == error::kFileNotFound) {
    services.PrintItem("File ", LineEnd::Continue);
    services.PrintItem(name, LineEnd::Continue);
    services.PrintItem(" not found.", LineEnd::End);
  } else if (error_number == error::kBadFileName) {
    services.PrintItem(name, LineEnd::Continue);
    services.PrintItem(" is an illegal filename.", LineEnd::End);
  } else if (IsGifLimitError(error_number)) {
    services.PrintItem("GIF File size exceeds limits", LineEnd::End);
  } else {
    services.PrintItem("Error Number", LineEnd::Continue);
    services.PrintItem(Integer{error_number}, LineEnd::Continue);
    services.PrintItem("- Command Cancelled.", LineEnd::End);
  }
}

// The prompt area must be on the screen for the message. When the switch itself fails (a scratch file
// cannot be written), its error is the one reported, in whatever view the screen shows.
int BringBackWindowedView(Editor& editor, int error_number) {
  if (editor.ViewFlag != View::Full) return error_number;
  try {
    ViewToggle(editor);
  } catch (const BasicError& during_switch) {
    return during_switch.number;
  }
  return error_number;
}

}  // namespace

void ErrorHandler(Editor& editor, int error_number) {
  const int shown_number = BringBackWindowedView(editor, error_number);
  PrintMessage(editor, shown_number);
  // A command that fails on a left click (Undo's confirming click, say) fails while that button is still
  // down; the message must wait for a new click, not vanish at once.
  editor.WaitForLeftUp();
  while (true) {
    const int buttons = editor.ReadMouse().buttons;
    if (!editor.services.ReadKey().empty() || buttons == 1) break;
  }
  editor.services.ClearPromptArea();
  // The failing command was abandoned wherever it stood, with the pointer hidden any number of times; the
  // main loop expects it shown exactly once.
  while (!editor.mouse.Visible()) editor.ShowPointer();
  editor.ClearClip();
}

}  // namespace tintor
