#include "editor/saved_work.h"

#include <algorithm>
#include <span>

#include "dosfs/basic_error.h"
#include "editor/scratch_files.h"

namespace tintor {

namespace {

// The canvas's rows of the screen over the same rows of the picture.
void PutCanvasOver(const Screen& screen, std::vector<std::uint8_t>& picture) {
  const std::span<const std::uint8_t> shown = screen.Pixels();
  using namespace layout;
  for (int y = kCanvasY1; y <= kCanvasY2; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
    std::copy(shown.begin() + static_cast<std::ptrdiff_t>(row + kCanvasX1),
              shown.begin() + static_cast<std::ptrdiff_t>(row + kCanvasX2 + 1),
              picture.begin() + static_cast<std::ptrdiff_t>(row + kCanvasX1));
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> WholePicture(Editor& editor) {
  const std::span<const std::uint8_t> shown = editor.screen().Pixels();
  if (editor.ViewFlag == View::Full) return std::vector<std::uint8_t>(shown.begin(), shown.end());
  std::vector<std::uint8_t> kept(kBlockBufferBytes);
  editor.files().LoadImageFile(kFullFile, kept);
  const std::optional<ImageBlock> block = ReadImageBlock(kept);
  if (!block || block->width != kScreenWidth || block->height != kScreenHeight) return std::nullopt;
  std::vector<std::uint8_t> picture(block->pixels.begin(), block->pixels.end());
  PutCanvasOver(editor.screen(), picture);
  return picture;
}

std::vector<std::uint8_t> PictureOnTheScreen(Editor& editor) {
  const std::span<const std::uint8_t> shown = editor.screen().Pixels();
  if (editor.ViewFlag == View::Full) return std::vector<std::uint8_t>(shown.begin(), shown.end());
  std::vector<std::uint8_t> picture(shown.size(), 0);
  PutCanvasOver(editor.screen(), picture);
  return picture;
}

void NotePictureOnDisk(Editor& editor) {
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
