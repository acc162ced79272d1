#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "data/panel_icons.h"

namespace tintor {

// The tool panel's cells: where each tool sits, what its cell shows, and the points the main loop fills to
// highlight and clear it. The panel's artwork, the main loop and the running tools' panel check read them
// here; what each tool does when its cell is pressed is the shell's (shell/main_loop.cpp).
//
// A new tool: a Tool, a row of kPanelCells (with its icon in panel_icons.h) and a row of the shell's
// kToolStarts.

enum class Tool {
  Exit,
  Oval,
  Box,
  EraseScreen,
  Load,
  Undo,
  Airbrush,
  Mirror,
  Draw,
  Circle,
  Line,
  Fill,
  Save,
  Eraser,
  CutAndPaste,
  Zoom
};

// A column: the strict bounds of its hit test (left < x < right) and the x of every fill point in it.
struct PanelColumn {
  int left = 0;
  int right = 0;
  int fill_x = 0;
};

// A row: the strict bounds of its hit test (top < y < bottom) and the y of its two fill points.
struct PanelRow {
  int top = 0;
  int bottom = 0;
  int highlight_y = 0;
  int clear_y = 0;
};

// Boundary lines belong to no cell: x = 19 and 38, and the rows y = 19, 38, ... 149.
inline constexpr std::array<PanelColumn, 2> kPanelColumns{{{0, 19, 1}, {19, 38, 20}}};
// The first five rows are 18 pixels high, the last three 17.
inline constexpr std::array<PanelRow, 8> kPanelRows{{{0, 19, 1, 1},
                                                     {19, 38, 20, 20},
                                                     {38, 57, 39, 39},
                                                     {57, 76, 58, 58},
                                                     {76, 95, 77, 77},
                                                     {95, 113, 96, 96},
                                                     {113, 131, 114, 115},
                                                     {131, 149, 132, 134}}};

// What a cell shows: a word in the panel's letters, or an icon.
using CellFace = std::variant<std::string_view, PanelIcon>;

// Whether pressing the cell highlights it (Exit, which ends the program, does not).
enum class CellHighlight { AtItsPoint, None };

struct PanelCell {
  Tool tool = Tool::Exit;
  std::size_t column = 0;
  std::size_t row = 0;
  CellFace face{};
  CellHighlight highlight = CellHighlight::AtItsPoint;

  constexpr const PanelColumn& Column() const { return kPanelColumns[column]; }
  constexpr const PanelRow& Row() const { return kPanelRows[row]; }
};

// One row a tool, in the order of Tool.
inline constexpr std::array<PanelCell, kPanelColumns.size() * kPanelRows.size()> kPanelCells{{
    {Tool::Exit, 0, 0, "EXIT", CellHighlight::None},
    {Tool::Oval, 0, 1, kOvalIcon},
    {Tool::Box, 0, 2, kBoxIcon},
    {Tool::EraseScreen, 0, 3, "CLS"},
    {Tool::Load, 0, 4, "LOAD"},
    {Tool::Undo, 0, 5, "UNDO"},
    {Tool::Airbrush, 0, 6, kAirbrushIcon},
    {Tool::Mirror, 0, 7, kMirrorIcon},
    {Tool::Draw, 1, 0, kDrawIcon},
    {Tool::Circle, 1, 1, kCircleIcon},
    {Tool::Line, 1, 2, kLineIcon},
    {Tool::Fill, 1, 3, kFillIcon},
    {Tool::Save, 1, 4, "SAVE"},
    {Tool::Eraser, 1, 5, kEraserIcon},
    {Tool::CutAndPaste, 1, 6, kCutPasteIcon},
    {Tool::Zoom, 1, 7, kZoomIcon},
}};

namespace panel_checks {

constexpr bool RowsFollowTheTools() {
  for (std::size_t i = 0; i < kPanelCells.size(); ++i) {
    if (kPanelCells[i].tool != static_cast<Tool>(i)) return false;
  }
  return true;
}

constexpr bool EveryPlaceHoldsOneTool() {
  std::array<std::array<int, kPanelRows.size()>, kPanelColumns.size()> tools_at{};
  for (const PanelCell& cell : kPanelCells) {
    if (cell.column >= kPanelColumns.size() || cell.row >= kPanelRows.size()) return false;
    ++tools_at[cell.column][cell.row];
  }
  for (const auto& column : tools_at) {
    for (const int tools : column) {
      if (tools != 1) return false;
    }
  }
  return true;
}

// The rows and columns meet on their boundary lines, and every fill point lies inside its cell.
constexpr bool CellsMeetAndHoldTheirFillPoints() {
  for (std::size_t i = 0; i < kPanelRows.size(); ++i) {
    const PanelRow& row = kPanelRows[i];
    if (i > 0 && row.top != kPanelRows[i - 1].bottom) return false;
    for (const int y : {row.highlight_y, row.clear_y}) {
      if (y <= row.top || y >= row.bottom) return false;
    }
  }
  for (std::size_t i = 0; i < kPanelColumns.size(); ++i) {
    const PanelColumn& column = kPanelColumns[i];
    if (i > 0 && column.left != kPanelColumns[i - 1].right) return false;
    if (column.fill_x <= column.left || column.fill_x >= column.right) return false;
  }
  return true;
}

}  // namespace panel_checks

static_assert(panel_checks::RowsFollowTheTools(), "kPanelCells lists the tools in the order of Tool");
static_assert(panel_checks::EveryPlaceHoldsOneTool(), "every place on the panel holds exactly one tool");
static_assert(panel_checks::CellsMeetAndHoldTheirFillPoints());

constexpr const PanelCell& CellOf(Tool tool) {
  return kPanelCells[static_cast<std::size_t>(tool)];
}

// The cell under a pointer position (strict bounds; boundary rows and columns belong to no cell).
constexpr std::optional<Tool> CellAt(double px, int py) {
  for (const PanelCell& cell : kPanelCells) {
    if (px > cell.Column().left && px < cell.Column().right && py > cell.Row().top &&
        py < cell.Row().bottom) {
      return cell.tool;
    }
  }
  return std::nullopt;
}

// Where a running tool takes a press for the panel: x < 39 at any y, the boundary lines and the rows below
// the cells included.
constexpr bool OverToolPanel(double px) {
  return px < kPanelColumns.back().right + 1;
}

}  // namespace tintor
