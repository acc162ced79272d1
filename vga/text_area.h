#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "format/print_items.h"
#include "vga/screen.h"

namespace tintor {

// The text of the screen: in graphics mode a 40 x 25 grid of 8x8 cells drawn into the screen's pixels
// (colour 15 on colour 0, each cell filled completely); in text mode an 80 x 25 character screen.
// A character grid is kept beside the pixels so the prompt area can be read back as text.
class TextArea {
 public:
  static constexpr int kRows = 25;
  static constexpr int kGraphicsColumns = 40;
  static constexpr int kTextColumns = 80;

  explicit TextArea(Screen& screen) : screen_(screen) {}

  // Follow the screen's mode: graphics clears the grid and puts the cursor at row 1, column 1.
  void EnterGraphicsScreen();
  void LeaveGraphicsScreen();

  void SetTextArea(int first_row, int last_row);
  void ClearPromptArea();
  // Cursor to the first row of the text area, column 1 (the screen was cleared).
  void HomeCursor();
  void PrintItem(const Item& item, LineEnd ending);
  // The items one after the other, each as PrintItem puts it, the last one ended by `ending`.
  void PrintItems(std::span<const Item> items, LineEnd ending);
  // One typed character echoed at the cursor, and its removal by Backspace (for AskLine).
  void EchoCharacter(char c);
  void EraseLastCharacter();

  int Columns() const;
  int CursorRow() const { return cursor_row_; }        // 1-based
  int CursorColumn() const { return cursor_column_; }  // 1-based
  // Row r (1-based) of the grid as text, Columns() characters, blanks where nothing was written.
  std::string RowText(int row) const;

 private:
  void PutCharacter(char c);
  void NewLine();
  void DrawCells(int row, int first_column, int last_column);
  void ScrollUp();

  Screen& screen_;
  std::array<std::array<char, kTextColumns>, kRows> grid_{};
  int first_row_ = 1;
  int last_row_ = kRows;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
};

// The 8x8 glyph of a character: 8 rows, bit 7 the leftmost pixel. Unknown characters show as blanks.
std::array<std::uint8_t, 8> Glyph(unsigned char c);

}  // namespace tintor
