#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "display/backend.h"
#include "dosfs/dos_files.h"
#include "vga/screen.h"
#include "vga/text_area.h"

namespace tintor {

// Everything the program draws, prints, asks, reads and stores goes through these services.
class ScreenServices {
 public:
  ScreenServices(Backend& backend, std::filesystem::path directory);

  Screen screen;
  TextArea text{screen};
  DosFiles files;

  void EnterGraphicsScreen();
  void LeaveGraphicsScreen();
  // Every pixel 0 and the text cursor to the first row of the text area (called with no clip).
  void ClearScreen();
  void PrintItem(const Item& item, LineEnd ending) { text.PrintItem(item, ending); }
  void PrintItems(std::span<const Item> items, LineEnd ending) { text.PrintItems(items, ending); }
  void ClearPromptArea() { text.ClearPromptArea(); }
  // Writes the prompt as it stands, reads keys with echo until Enter (Backspace removes the last one),
  // then ends the line. Returns what was typed.
  std::string AskLine(std::string_view prompt);
  std::string ReadKey() { return backend_.ReadKey(); }
  double TimeOfDay() { return backend_.TimeOfDay(); }
  Backend& backend() { return backend_; }

 private:
  Backend& backend_;
};

}  // namespace tintor
