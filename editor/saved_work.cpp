/*
 * Works out what the whole picture is at this moment and whether it differs from what was last
 * noted as on disk. WholePicture asks the callback set by a living PictureAside first, then goes
 * by the view: the screen alone, or FULL.BSV with the canvas laid over it. The two Note functions
 * keep copies in the Editor, and DiffersFromDisk compares against those copies without reading a
 * file.
 */
#include "editor/saved_work.h"

#include <algorithm>
#include <span>
#include <utility>

#include "dosfs/basic_error.h"
#include "editor/scratch_files.h"

namespace tintor {

namespace {

// The canvas's rows of the screen over the same rows of the picture.
void PutCanvasOver(const Screen& screen, std::vector<std::uint8_t>& picture) {
  const std::span<const std::uint8_t> shown = screen.Pixels();
  using namespace layout;
  for (int y = kCanvasY1; y <= kCanvasY2; ++y) {
    // The canvas bounds are inclusive, hence the + 1 on the end. Row 1 copies indexes 371 to 638,
    // which is 268 pixels. The picture must already have the screen's full size, as nothing here
    // grows it.
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
    std::copy(shown.begin() + static_cast<std::ptrdiff_t>(row + kCanvasX1),
              shown.begin() + static_cast<std::ptrdiff_t>(row + kCanvasX2 + 1),
              picture.begin() + static_cast<std::ptrdiff_t>(row + kCanvasX1));
  }
}

// The whole picture kept in FULL.BSV, or nothing when it holds none.
std::optional<std::vector<std::uint8_t>> PictureInFullFile(Editor& editor) {
  // A local buffer, so that the BlockBuffer keeps whatever view copy a tool is still using.
  std::vector<std::uint8_t> kept(kBlockBufferBytes);
  editor.files().LoadImageFile(kFullFile, kept);
  const std::optional<ImageBlock> block = ReadImageBlock(kept);
  if (!block || block->width != kScreenWidth || block->height != kScreenHeight) return std::nullopt;
  return std::vector<std::uint8_t>(block->pixels.begin(), block->pixels.end());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> WholePicture(Editor& editor) {
  // Asked before the view is looked at, since the screen then shows the tool's own drawing. An
  // empty answer is passed on as it is, with no fallback to the screen.
  if (editor.picture_aside) return editor.picture_aside();
  const std::span<const std::uint8_t> shown = editor.screen().Pixels();
  if (editor.ViewFlag == View::Full) return std::vector<std::uint8_t>(shown.begin(), shown.end());
  std::optional<std::vector<std::uint8_t>> picture = PictureInFullFile(editor);
  if (picture) PutCanvasOver(editor.screen(), *picture);
  return picture;
}

std::vector<std::uint8_t> PictureOnTheScreen(Editor& editor) {
  const std::span<const std::uint8_t> shown = editor.screen().Pixels();
  if (editor.ViewFlag == View::Full) return std::vector<std::uint8_t>(shown.begin(), shown.end());
  std::vector<std::uint8_t> picture(shown.size(), 0);
  PutCanvasOver(editor.screen(), picture);
  return picture;
}

PictureAside::PictureAside(Editor& editor, Where where) : editor_(editor) {
  editor_.picture_aside = std::move(where);
}

PictureAside::~PictureAside() {
  // Cleared rather than put back to an earlier callback, so two PictureAsides must not overlap on
  // one Editor.
  editor_.picture_aside = nullptr;
}

std::optional<std::vector<std::uint8_t>> PictureUnderViewCopy(Editor& editor) {
  const std::optional<ImageBlock> copy = ReadImageBlock(editor.BlockBuffer);
  if (!copy) return std::nullopt;
  using namespace layout;
  if (editor.ViewFlag == View::Full) {
    if (copy->width != kScreenWidth || copy->height != kScreenHeight) return std::nullopt;
    return std::vector<std::uint8_t>(copy->pixels.begin(), copy->pixels.end());
  }
  std::optional<std::vector<std::uint8_t>> picture = PictureInFullFile(editor);
  // The canvas block is 318 - 51 + 1 = 268 wide and 134 high; a block of another size is not the
  // view copy.
  if (!picture || copy->width != kCanvasX2 - kCanvasX1 + 1 || copy->height != kCanvasY2 - kCanvasY1 + 1) {
    return std::nullopt;
  }
  for (int row = 0; row < copy->height; ++row) {
    for (int column = 0; column < copy->width; ++column) {
      (*picture)[static_cast<std::size_t>((kCanvasY1 + row) * kScreenWidth + kCanvasX1 + column)] =
          copy->At(column, row);
    }
  }
  return picture;
}

void NotePictureOnDisk(Editor& editor) {
  // Emptied first, so a failed read leaves an empty picture, which DiffersFromDisk finds unequal
  // to a whole one.
  editor.saved_picture.clear();
  try {
    if (std::optional<std::vector<std::uint8_t>> picture = WholePicture(editor)) {
      editor.saved_picture = std::move(*picture);
    }
  } catch (const BasicError&) {
    // The save itself succeeded; a picture that cannot be read back just counts as not on disk.
  }
}

void NotePaletteOnDisk(Editor& editor) {
  editor.saved_palette = editor.PaletteTable;
}

bool DiffersFromDisk(const Editor& editor, const std::vector<std::uint8_t>& picture) {
  return picture != editor.saved_picture || editor.PaletteTable != editor.saved_palette;
}

}  // namespace tintor
