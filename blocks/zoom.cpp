#include "blocks/zoom.h"

#include <optional>
#include <vector>

#include "colour/colour_selector.h"
#include "colour/palette_editor.h"
#include "display/backend.h"
#include "editor/prompts.h"
#include "editor/saved_work.h"
#include "editor/scratch_files.h"
#include "editor/view_toggle.h"
#include "tools/pointer_stand_in.h"
#include "tools/tool_loop.h"
#include "tools/undo_snapshot.h"
#include "vga/rounding.h"

namespace tintor {

namespace {

using namespace layout;

constexpr int kFrameColour = 15;
constexpr int kRegionWidth = 29, kRegionHeight = 19;
// The small copy of the region, in the canvas's top-left corner.
constexpr int kCopyX = kCanvasX1, kCopyY = kCanvasY1;
// The grid: cell (i, j) a 6 x 6 square at (51 + 5i, 40 + 5j), so each cell's last column and row lie under
// the next cell.
constexpr int kGridX = 51, kGridY = 40, kCellStep = 5;

bool Windowed(const Editor& editor) {
  return editor.ViewFlag == View::Windowed;
}

// The region's top-left pixel; the region goes back there after the edit.
struct Region {
  int x1 = 0;
  int y1 = 0;
  int x2() const { return x1 + kRegionWidth - 1; }
  int y2() const { return y1 + kRegionHeight - 1; }
};

// The whole region must lie in the picture the view shows: inside the canvas in the windowed view (a region
// reaching the frame column would take the frame's colour for picture pixels and write it back into the
// picture), on the screen in the full view (a region past the edge could not be written back).
bool RegionFits(const Editor& editor, const Region& region) {
  if (Windowed(editor)) {
    return region.x1 >= kCanvasX1 && region.x2() <= kCanvasX2 && region.y1 >= kCanvasY1 &&
           region.y2() <= kCanvasY2;
  }
  return region.x2() < kScreenWidth && region.y2() < kScreenHeight;
}

// The frame flickers where the region would be taken: drawn and at once wiped by the view copy.
void FlashFrame(Editor& editor) {
  const double px = editor.Px();
  const int py = editor.Py();
  editor.screen().DrawBox(px, py, px + kRegionWidth - 1, py + kRegionHeight - 1, kFrameColour);
  PasteViewCopy(editor);
}

// A press on the selector strip: the left button picks a colour, the right one opens the palette editor
// for the current colour.
void SelectorPress(Editor& editor) {
  editor.ClearClip();
  if (editor.Buttons() == 1) ColourPick(editor, PickCaller::Tool);
  if (editor.Buttons() == 2) RunPaletteEditor(editor);
  editor.ClipToCanvas();
}

// Esc or the middle button switches the view; after a switch to the full view the whole screen is the view
// copy the frame is wiped with.
void SwitchViewOnEscOrMiddle(Editor& editor) {
  const View before = editor.ViewFlag;
  EscOrMiddleToggle(editor);
  if (editor.ViewFlag == before || Windowed(editor)) return;
  editor.HidePointer();
  CaptureViewCopy(editor);
  editor.ShowPointer();
}

// Places the frame; returns the region at a left press where it fits, or nothing when a press on the panel
// side ends the tool. Begins with the pointer hidden, and ends a placement with it hidden.
std::optional<Region> PlaceFrame(Editor& editor) {
  PointerStandIn stand_in;
  while (true) {
    editor.ReadMouse();
    const Region region{RoundHalfEven(editor.Px()), editor.Py()};
    if (RegionFits(editor, region)) {
      stand_in.StandIn(editor);
      FlashFrame(editor);
    } else {
      stand_in.GiveBack(editor);
    }
    const int buttons = editor.Buttons();
    if (Windowed(editor)) {
      if (editor.Px() < 39 && buttons != 0) {
        editor.ClearClip();
        return std::nullopt;
      }
      if (OnSelectorStrip(editor.Px(), editor.Py()) && buttons != 0) SelectorPress(editor);
    }
    SwitchViewOnEscOrMiddle(editor);
    // Tested in the view as it is now: a switch in this pass must not take a region the view no longer
    // shows.
    if (buttons == 1 && RegionFits(editor, region)) return region;
  }
}

// A region's pixels as the picture held them before its edit.
struct RegionBefore {
  Region region;
  std::vector<std::uint8_t> block;  // its ImageBlock as captured
};

// The region at its own size, framed, and each of its pixels as a cell of the grid. Gives the region as it
// was.
RegionBefore SetUpEnlargement(Editor& editor, const Region& region) {
  SaveScratch(editor, kZoomFile, region.x1, region.y1, region.x2(), region.y2());
  const std::size_t block_bytes = ImageBlockBytes(kRegionWidth, kRegionHeight);
  RegionBefore before{region, {editor.BlockBuffer.begin(), editor.BlockBuffer.begin() + block_bytes}};
  if (!Windowed(editor)) ViewToggle(editor);
  editor.ClearClip();
  LoadAndPaste(editor, kZoomFile, kCopyX, kCopyY);
  Screen& screen = editor.screen();
  screen.DrawBox(kCopyX - 1, kCopyY - 1, kCopyX + kRegionWidth, kCopyY + kRegionHeight, kFrameColour);
  editor.ClipToCanvas();
  for (int i = 0; i < kRegionWidth; ++i) {
    for (int j = 0; j < kRegionHeight; ++j) {
      const int colour = screen.ReadPixel(kCopyX + i, kCopyY + j);
      screen.FillBox(kGridX + kCellStep * i, kGridY + kCellStep * j, kGridX + kCellStep * i + kCellStep,
                     kGridY + kCellStep * j + kCellStep, colour);
    }
  }
  // Drawn under the canvas clip: its left and bottom sides fall on the canvas frame.
  screen.DrawBox(kGridX - 1, kGridY - 1, kGridX + kCellStep * kRegionWidth,
                 kGridY + kCellStep * kRegionHeight, kFrameColour);
  editor.ShowPointer();
  return before;
}

bool InEditingArea(double px, int py) {
  return px > 50 && px < 202 && py > 33 && py < 135;
}

bool OnSmallCopy(double px, int py) {
  return px > 51 && px < 81 && py > 1 && py < 20;
}

struct Cell {
  int column = 0;
  int row = 0;
};

// The cell under the rounded pointer. A row's last pixel row lies under the next cell, so there the lower
// row is taken. The margins of the editing area lie in no cell.
std::optional<Cell> GridCellAt(double px, int py) {
  const int p = RoundHalfEven(px);
  const int grid_right = kGridX + kCellStep * kRegionWidth - 1;
  const int grid_bottom = kGridY + kCellStep * kRegionHeight - 1;
  if (p < kGridX || p > grid_right || py < kGridY || py > grid_bottom) return std::nullopt;
  return Cell{(p - kGridX) / kCellStep, (py - kGridY) / kCellStep};
}

// Left paints the cell and its small-copy pixel in CurrentColour, right in colour 0.
void PaintCell(Editor& editor) {
  const std::optional<Cell> cell = GridCellAt(editor.Px(), editor.Py());
  if (!cell) return;
  const int buttons = editor.Buttons();
  editor.HidePointer();
  if (buttons == 1 || buttons == 2) {
    const int colour = buttons == 1 ? editor.CurrentColour : 0;
    const int x = kGridX + kCellStep * cell->column;
    const int y = kGridY + kCellStep * cell->row;
    editor.screen().FillBox(x, y, x + kCellStep - 1, y + kCellStep - 1, colour);
    editor.screen().PlotPixel(kCopyX + cell->column, kCopyY + cell->row, colour);
  }
  editor.ShowPointer();
}

// Editing until a left click on the small copy. No key is read, the view stays and the panel is out of
// reach; the selector and its page arrows work. The press that placed the frame is not an edit: held on,
// it would paint whichever cell lies under the place it was made.
void Edit(Editor& editor) {
  editor.WaitForLeftUp();
  while (true) {
    editor.ShowPointer();
    editor.ReadMouse();
    const double px = editor.Px();
    const int py = editor.Py();
    if (InEditingArea(px, py) && editor.Buttons() != 0) PaintCell(editor);
    if (OnSelectorStrip(px, py) && editor.Buttons() != 0) SelectorPress(editor);
    if (OnArrowBox(px, py) && editor.Buttons() == 1) {
      editor.ClearClip();
      editor.WaitForButtonsUp();
      PageStep(editor);
      editor.ClipToCanvas();
    }
    if (OnSmallCopy(editor.Px(), editor.Py()) && editor.Buttons() == 1) return;
  }
}

// While the enlargement covers the canvas, the picture is the one this round's snapshot took, with the
// small copy as edited so far in the region's place.
std::optional<std::vector<std::uint8_t>> PictureWithTheEdit(Editor& editor, const Region& region) {
  std::vector<std::uint8_t> snapshot(kBlockBufferBytes);
  editor.files().LoadImageFile(kOopsFullFile, snapshot);
  const std::optional<ImageBlock> block = ReadImageBlock(snapshot);
  if (!block || block->width != kScreenWidth || block->height != kScreenHeight) return std::nullopt;
  std::vector<std::uint8_t> picture(block->pixels.begin(), block->pixels.end());
  for (int row = 0; row < kRegionHeight; ++row) {
    for (int column = 0; column < kRegionWidth; ++column) {
      picture[static_cast<std::size_t>((region.y1 + row) * kScreenWidth + region.x1 + column)] =
          editor.screen().Pixel(kCopyX + column, kCopyY + row);
    }
  }
  return picture;
}

// The small copy goes back into the picture at the region's place: the windowed view as this round's
// snapshot left it, then the region pasted in the full view. Leaves the pointer hidden.
void WriteBack(Editor& editor, const Region& region) {
  editor.ClearClip();
  editor.HidePointer();
  SaveScratch(editor, kZoomFile, kCopyX, kCopyY, kCopyX + kRegionWidth - 1, kCopyY + kRegionHeight - 1);
  RestoreWindowedView(editor);
  ViewToggle(editor);
  LoadAndPaste(editor, kZoomFile, region.x1, region.y1);
  ViewToggle(editor);
  editor.files().DeleteFile(kZoomFile);
}

// Puts the region's old pixels into the block a snapshot file holds, at their places in the picture (the
// file's block has its top-left pixel at (block_x, block_y)); what lies outside the file's block is left.
void PutBackIntoSnapshotFile(Editor& editor, const char* name, int block_x, int block_y,
                             const RegionBefore& before) {
  editor.files().LoadImageFile(name, editor.BlockBuffer);
  const std::optional<ImageBlock> snapshot = ReadImageBlock(editor.BlockBuffer);
  const std::optional<ImageBlock> region = ReadImageBlock(before.block);
  if (!snapshot || !region) return;
  for (int row = 0; row < region->height; ++row) {
    for (int column = 0; column < region->width; ++column) {
      const int x = before.region.x1 + column - block_x;
      const int y = before.region.y1 + row - block_y;
      if (x < 0 || y < 0 || x >= snapshot->width || y >= snapshot->height) continue;
      editor.BlockBuffer[kImageBlockHeaderBytes + static_cast<std::size_t>(y * snapshot->width + x)] =
          region->At(column, row);
    }
  }
  editor.files().SaveImageFile(name, editor.BlockBuffer, kBlockBufferBytes, FileKind::Scratch);
}

// Each round's write-back needs the snapshot its start took, so every round takes one; the last of them
// holds the picture with every round's edit. When the tool is left, the last edited region goes back into
// that snapshot, which then holds the picture as it was before the last round: Undo takes that round back.
void TakeTheLastRoundOutOfTheSnapshot(Editor& editor, const RegionBefore& before) {
  PutBackIntoSnapshotFile(editor, kOopsFullFile, 0, 0, before);
  PutBackIntoSnapshotFile(editor, kOopsFile, kCanvasX1, kCanvasY1, before);
}

}  // namespace

Next RunZoom(Editor& editor) {
  std::optional<RegionBefore> last_round;
  while (true) {
    editor.WaitForLeftUp();
    UndoSnapshot(editor);
    editor.services.ClearPromptArea();
    PrintLine(editor, "Zoom");
    const std::optional<Region> region = PlaceFrame(editor);
    if (!region) {
      if (last_round) TakeTheLastRoundOutOfTheSnapshot(editor, *last_round);
      return Next::MainLoop;
    }
    last_round = SetUpEnlargement(editor, *region);
    try {
      const PictureAside picture_with_the_edit(editor, [&] { return PictureWithTheEdit(editor, *region); });
      Edit(editor);
    } catch (const ExitRequested&) {
      // Ended from outside while editing: the edit goes into the picture (and ZOOM.BSV away) first, so
      // the exit finds the picture whole.
      WriteBack(editor, *region);
      throw;
    }
    WriteBack(editor, *region);
  }
}

}  // namespace tintor
