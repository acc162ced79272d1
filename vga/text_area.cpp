#include "vga/text_area.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "dosfs/basic_error.h"
#include "format/number_format.h"

namespace tintor {

namespace {

constexpr int kCellPixels = 8;
constexpr std::uint8_t kTextColour = 15;
constexpr std::uint8_t kBackgroundColour = 0;
constexpr int kPromptFirstRow = 24;
constexpr int kPromptLastRow = 25;
constexpr char kBlank = ' ';

std::string ItemText(const Item& item) {
  struct Formatter {
    std::string operator()(std::string_view text) const { return std::string(text); }
    std::string operator()(Integer number) const { return FormatInteger(number.value); }
    std::string operator()(Single number) const { return FormatReal(number.value); }
  };
  return std::visit(Formatter{}, item);
}

}  // namespace

void TextArea::EnterGraphicsScreen() {
  for (auto& row : grid_) row.fill(kBlank);
  first_row_ = 1;
  last_row_ = kRows;
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void TextArea::LeaveGraphicsScreen() {
  EnterGraphicsScreen();
}

int TextArea::Columns() const {
  return screen_.InGraphicsMode() ? kGraphicsColumns : kTextColumns;
}

void TextArea::SetTextArea(int first_row, int last_row) {
  if (first_row < 1 || last_row > kRows || first_row > last_row)
    throw BasicError{error::kIllegalFunctionCall};
  first_row_ = first_row;
  last_row_ = last_row;
  cursor_row_ = first_row;
  cursor_column_ = 1;
}

void TextArea::ClearPromptArea() {
  for (int row = kPromptFirstRow; row <= kPromptLastRow; ++row) {
    grid_[static_cast<std::size_t>(row - 1)].fill(kBlank);
    for (int column = 1; column <= Columns(); ++column) DrawCell(row, column);
  }
  cursor_row_ = kPromptFirstRow;
  cursor_column_ = 1;
}

// The screen's pixels were all cleared, so the grid is blank too.
void TextArea::HomeCursor() {
  for (auto& row : grid_) row.fill(kBlank);
  cursor_row_ = first_row_;
  cursor_column_ = 1;
}

void TextArea::PrintItem(const Item& item, LineEnd ending) {
  const std::string text = ItemText(item);
  const int room = Columns() - cursor_column_ + 1;
  if (static_cast<int>(text.size()) > room && cursor_column_ != 1) NewLine();
  for (const char c : text) PutCharacter(c);
  if (ending == LineEnd::End) NewLine();
}

void TextArea::EchoCharacter(char c) {
  PutCharacter(c);
}

// Steps back over the last character put, onto the row above when it was the first of its row (a scroll
// since then moved that row up by one, and the cursor with it).
void TextArea::EraseLastCharacter() {
  if (cursor_column_ > 1) {
    --cursor_column_;
  } else if (cursor_row_ > first_row_) {
    --cursor_row_;
    cursor_column_ = Columns();
  } else {
    return;
  }
  grid_[static_cast<std::size_t>(cursor_row_ - 1)][static_cast<std::size_t>(cursor_column_ - 1)] = kBlank;
  DrawCell(cursor_row_, cursor_column_);
}

std::string TextArea::RowText(int row) const {
  const auto& cells = grid_[static_cast<std::size_t>(row - 1)];
  std::string text(cells.begin(), cells.begin() + Columns());
  std::replace(text.begin(), text.end(), '\0', kBlank);
  return text;
}

// A full row leaves the cursor just past its last column; the next character goes to the next row.
// So a line that exactly fills its row and then ends moves down only once.
void TextArea::PutCharacter(char c) {
  if (cursor_column_ > Columns()) NewLine();
  grid_[static_cast<std::size_t>(cursor_row_ - 1)][static_cast<std::size_t>(cursor_column_ - 1)] = c;
  DrawCell(cursor_row_, cursor_column_);
  ++cursor_column_;
}

void TextArea::NewLine() {
  if (cursor_row_ >= last_row_) {
    ScrollUp();
    cursor_row_ = last_row_;
  } else {
    ++cursor_row_;
  }
  cursor_column_ = 1;
}

// Text is drawn straight into the pixels: the prompt area lies outside the canvas clip the tools keep.
void TextArea::DrawCell(int row, int column) {
  if (!screen_.InGraphicsMode()) return;
  const char c = grid_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  const std::array<std::uint8_t, 8> glyph = Glyph(static_cast<unsigned char>(c));
  const int left = (column - 1) * kCellPixels;
  const int top = (row - 1) * kCellPixels;
  for (int y = 0; y < kCellPixels; ++y) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
    std::array<std::uint8_t, kCellPixels> line{};
    for (int x = 0; x < kCellPixels; ++x) {
      const bool lit = (bits & (0x80U >> x)) != 0;
      line[static_cast<std::size_t>(x)] = lit ? kTextColour : kBackgroundColour;
    }
    screen_.WriteRun(left, top + y, line);
  }
}

// Rows first+1..last move up one row, pixels too, and the last row becomes blank (colour 0).
void TextArea::ScrollUp() {
  for (int row = first_row_; row < last_row_; ++row) {
    grid_[static_cast<std::size_t>(row - 1)] = grid_[static_cast<std::size_t>(row)];
  }
  grid_[static_cast<std::size_t>(last_row_ - 1)].fill(kBlank);
  if (!screen_.InGraphicsMode()) return;
  const int first_y = (first_row_ - 1) * kCellPixels;
  const int last_y = last_row_ * kCellPixels - 1;
  // Row by row: the status line scrolls the area on every pass of the tools.
  static constexpr std::array<std::uint8_t, kScreenWidth> kBlankRow = [] {
    std::array<std::uint8_t, kScreenWidth> row{};
    row.fill(kBackgroundColour);
    return row;
  }();
  for (int y = first_y; y <= last_y; ++y) {
    if (y + kCellPixels <= last_y) {
      screen_.WriteRun(
          0, y,
          screen_.Pixels().subspan(static_cast<std::size_t>(y + kCellPixels) * kScreenWidth, kScreenWidth));
    } else {
      screen_.WriteRun(0, y, kBlankRow);
    }
  }
}

}  // namespace tintor
