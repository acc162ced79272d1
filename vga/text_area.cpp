#include "vga/text_area.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// The pixels of a glyph's row for each of its 256 bit patterns, bit 7 the leftmost pixel.
using CellRow = std::array<std::uint8_t, kCellPixels>;
constexpr std::array<CellRow, 256> kCellRows = [] {
  std::array<CellRow, 256> rows{};
  for (unsigned bits = 0; bits < rows.size(); ++bits) {
    for (unsigned x = 0; x < kCellPixels; ++x)
      rows[bits][x] = (bits & (0x80U >> x)) != 0 ? kTextColour : kBackgroundColour;
  }
  return rows;
}();

// The characters of an item: a text as it is, a number as PRINT shows it (held in `number`).
std::string_view ItemText(const Item& item, std::string& number) {
  struct Formatter {
    std::string& number;
    std::string_view operator()(std::string_view text) const { return text; }
    std::string_view operator()(Integer value) const { return number = FormatInteger(value.value); }
    std::string_view operator()(Single value) const { return number = FormatReal(value.value); }
  };
  return std::visit(Formatter{number}, item);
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
    DrawCells(row, 1, Columns());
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
  PrintItems({&item, 1}, ending);
}

// The characters go into the grid first; the stretch of them on a row is drawn once, as the cursor leaves
// the row or the items end (before a scroll moves the row's pixels).
void TextArea::PrintItems(std::span<const Item> items, LineEnd ending) {
  int first_column = cursor_column_;
  const auto next_line = [this, &first_column] {
    DrawCells(cursor_row_, first_column, cursor_column_ - 1);
    NewLine();
    first_column = cursor_column_;
  };
  std::string number;
  for (const Item& item : items) {
    const std::string_view text = ItemText(item, number);
    const int room = Columns() - cursor_column_ + 1;
    if (static_cast<int>(text.size()) > room && cursor_column_ != 1) next_line();
    for (const char c : text) {
      if (cursor_column_ > Columns()) next_line();
      grid_[static_cast<std::size_t>(cursor_row_ - 1)][static_cast<std::size_t>(cursor_column_ - 1)] = c;
      ++cursor_column_;
    }
  }
  DrawCells(cursor_row_, first_column, cursor_column_ - 1);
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
  DrawCells(cursor_row_, cursor_column_, cursor_column_);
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
  DrawCells(cursor_row_, cursor_column_, cursor_column_);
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

// Text is drawn straight into the pixels: the prompt area lies outside the canvas clip the tools keep. The
// cells first..last of the row (nothing when last < first) are drawn as one stretch of eight pixel rows.
void TextArea::DrawCells(int row, int first_column, int last_column) {
  if (!screen_.InGraphicsMode() || last_column < first_column) return;
  const auto& characters = grid_[static_cast<std::size_t>(row - 1)];
  const auto first = static_cast<std::size_t>(first_column - 1);
  const auto cells = static_cast<std::size_t>(last_column - first_column + 1);
  std::array<std::uint8_t, kCellPixels * kScreenWidth> pixels;
  const std::size_t width = cells * kCellPixels;
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const std::array<std::uint8_t, 8> glyph = Glyph(static_cast<unsigned char>(characters[first + cell]));
    for (std::size_t y = 0; y < kCellPixels; ++y) {
      std::memcpy(&pixels[y * width + cell * kCellPixels], kCellRows[glyph[y]].data(), kCellPixels);
    }
  }
  screen_.WriteRows(static_cast<int>(first) * kCellPixels, (row - 1) * kCellPixels, width, kCellPixels,
                    pixels.data(), width);
}

// Rows first+1..last move up one row, pixels too, and the last row becomes blank (colour 0).
void TextArea::ScrollUp() {
  for (int row = first_row_; row < last_row_; ++row) {
    grid_[static_cast<std::size_t>(row - 1)] = grid_[static_cast<std::size_t>(row)];
  }
  grid_[static_cast<std::size_t>(last_row_ - 1)].fill(kBlank);
  if (!screen_.InGraphicsMode()) return;
  // A text row at a time, from the top: each takes the pixels of the row below before they move.
  static constexpr std::array<std::uint8_t, kCellPixels * kScreenWidth> kBlankRow{};
  static_assert(kBackgroundColour == 0);
  const auto row_pixels = static_cast<std::size_t>(kCellPixels) * kScreenWidth;
  for (int row = first_row_; row < last_row_; ++row) {
    const std::uint8_t* below = &screen_.Pixels()[static_cast<std::size_t>(row) * row_pixels];
    screen_.WriteRows(0, (row - 1) * kCellPixels, kScreenWidth, kCellPixels, below, kScreenWidth);
  }
  screen_.WriteRows(0, (last_row_ - 1) * kCellPixels, kScreenWidth, kCellPixels, kBlankRow.data(),
                    kScreenWidth);
}

}  // namespace tintor
