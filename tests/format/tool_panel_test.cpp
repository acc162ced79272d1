// TOOLS.ICO as start-up pastes it, checked against what the main loop does with it: a flood fill from each
// panel cell's clear point (paint 0, border 15) and from its highlight point (paint 7, border 15).
#include "data/tool_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "data/panel_cells.h"
#include "format/bsv_format.h"
#include "format/image_block.h"
#include "vga/screen.h"

namespace tintor {
namespace {

constexpr int kBorder = 15;
constexpr int kHighlight = 7;

bool InInterior(const PanelCell& cell, int x, int y) {
  return x > cell.Column().left && x < cell.Column().right && y > cell.Row().top && y < cell.Row().bottom;
}

std::string Place(const PanelCell& cell) {
  return "column " + std::to_string(cell.column + 1) + ", row " + std::to_string(cell.row + 1);
}

using Pixels = std::vector<std::uint8_t>;

Pixels Snapshot(const Screen& screen) {
  return {screen.Pixels().begin(), screen.Pixels().end()};
}

std::uint8_t At(const Pixels& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

// The screen after start-up's paste of TOOLS.ICO at (0, 0), with nothing else drawn.
class PastedPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_->EnterGraphicsScreen();
    const std::optional<BsvHeader> header = DecodeBsvHeader(file_);
    ASSERT_TRUE(header);
    ASSERT_EQ(file_.size(), kBsvHeaderBytes + header->length);
    screen_->PasteBlock(0, 0, std::span(file_).subspan(kBsvHeaderBytes), PutAction::Pset);
    fresh_ = Snapshot(*screen_);
  }

  const std::vector<std::uint8_t> file_ = ToolsIcoFile();
  std::unique_ptr<Screen> screen_ = std::make_unique<Screen>();
  Pixels fresh_;
};

TEST_F(PastedPanel, FileIsOneBlockThatStaysLeftOfTheColourSelectorAndCanvas) {
  const std::optional<BsvHeader> header = DecodeBsvHeader(file_);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->marker, kBsvMarker);
  const std::optional<ImageBlock> block = ReadImageBlock(std::span(file_).subspan(kBsvHeaderBytes));
  ASSERT_TRUE(block);
  EXPECT_EQ(header->length, ImageBlockBytes(block->width, block->height));
  EXPECT_LE(block->width, 50);  // the selector and the canvas frame start at x = 50
  EXPECT_GE(block->width, 39);
  EXPECT_GE(block->height, 163);  // the cells and the confirm box below them
  EXPECT_LT(block->height, 183);  // the prompt area is not the panel's
}

TEST_F(PastedPanel, ClearingACellChangesNothingOnAFreshPanel) {
  // Anything in a cell's background that is neither colour 15 nor closed off by it would be painted over.
  for (const PanelCell& cell : kPanelCells) {
    SCOPED_TRACE(Place(cell));
    const int fill_x = cell.Column().fill_x;
    EXPECT_EQ(screen_->Pixel(fill_x, cell.Row().clear_y), 0);
    screen_->FloodFill(fill_x, cell.Row().clear_y, 0, kBorder);
    EXPECT_TRUE(Snapshot(*screen_) == fresh_);
  }
}

TEST_F(PastedPanel, HighlightColoursTheWholeCellBackgroundAndNothingElse) {
  for (const PanelCell& cell : kPanelCells) {
    if (cell.highlight == CellHighlight::None) continue;
    SCOPED_TRACE(Place(cell));
    const int fill_x = cell.Column().fill_x;
    const int clear_y = cell.Row().clear_y;
    const int highlight_y = cell.Row().highlight_y;
    screen_->FloodFill(fill_x, clear_y, 0, kBorder);
    screen_->FloodFill(fill_x, highlight_y, kHighlight, kBorder);
    const Pixels lit = Snapshot(*screen_);

    EXPECT_EQ(At(lit, fill_x, highlight_y), kHighlight);
    EXPECT_EQ(At(lit, fill_x, clear_y), kHighlight);  // both points lie in one region
    int lit_count = 0;
    int interior_count = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (InInterior(cell, x, y)) ++interior_count;
        if (At(lit, x, y) == At(fresh_, x, y)) continue;
        ++lit_count;
        ASSERT_TRUE(InInterior(cell, x, y)) << "the highlight reached (" << x << ", " << y << ")";
        ASSERT_EQ(At(fresh_, x, y), 0) << "the highlight painted over (" << x << ", " << y << ")";
      }
    }
    // The icon does not cut the fill point off from most of the background.
    EXPECT_GT(lit_count, interior_count / 2);

    // The main loop's next clear takes the highlight away again, exactly.
    screen_->FloodFill(fill_x, clear_y, 0, kBorder);
    ASSERT_TRUE(Snapshot(*screen_) == fresh_);
  }
}

TEST_F(PastedPanel, EveryCellHasAnIconOfItsOwn) {
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const PanelCell& cell : kPanelCells) {
    SCOPED_TRACE(Place(cell));
    std::vector<std::uint8_t> picture;
    int strokes = 0;
    for (int y = cell.Row().top + 1; y < cell.Row().top + 18 && y < cell.Row().bottom; ++y) {
      for (int x = cell.Column().left + 1; x < cell.Column().right; ++x) {
        picture.push_back(At(fresh_, x, y));
        if (At(fresh_, x, y) == kBorder) ++strokes;
      }
    }
    EXPECT_GE(strokes, 10);
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), picture), 0) << "the same picture as another cell";
    pictures.push_back(std::move(picture));
  }
}

TEST_F(PastedPanel, ConfirmBoxIsMarkedAndNoCellFillReachesIt) {
  // Every pixel of the area that confirms a prompt stands out from the black around it.
  for (int y = 155; y <= 161; ++y) {
    for (int x = 1; x <= 18; ++x) EXPECT_NE(At(fresh_, x, y), 0) << "(" << x << ", " << y << ")";
  }
  // It carries a mark of colour 15 on a colour of its own.
  std::set<int> colours;
  for (int y = 155; y <= 161; ++y) {
    for (int x = 1; x <= 18; ++x) colours.insert(At(fresh_, x, y));
  }
  EXPECT_TRUE(colours.contains(kBorder));
  EXPECT_GE(colours.size(), 2u);
  // Framed in colour 15, and set apart from the cells by background.
  for (int x = 0; x <= 19; ++x) {
    EXPECT_EQ(At(fresh_, x, 154), kBorder);
    EXPECT_EQ(At(fresh_, x, 162), kBorder);
  }
  for (int y = 154; y <= 162; ++y) {
    EXPECT_EQ(At(fresh_, 0, y), kBorder);
    EXPECT_EQ(At(fresh_, 19, y), kBorder);
  }
  for (int x = 0; x <= 38; ++x) EXPECT_EQ(At(fresh_, x, 150), 0);
}

}  // namespace
}  // namespace tintor
