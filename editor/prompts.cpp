/*
 * Prints prompt lines and waits for an answer by polling the mouse and keyboard.
 */
#include "editor/prompts.h"

namespace tintor {

void PrintLine(Editor& editor, std::string_view text) {
  editor.services.PrintItem(text, LineEnd::End);
}

std::string WaitForKeyOrClick(Editor& editor, WaitEnds ends) {
  while (true) {
    const int buttons = editor.ReadMouse().buttons;
    std::string key = editor.services.ReadKey();
    if (!key.empty()) return key;
    // A key found in the same pass wins over a click; with LeftButton, both buttons together (3)
    // keep the wait going.
    if (ends == WaitEnds::LeftButton ? buttons == 1 : buttons != 0) return {};
  }
}

}  // namespace tintor
