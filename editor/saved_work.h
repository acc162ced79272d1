#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "editor/editor.h"

namespace tintor {

// The whole 320 x 200 picture, row by row, wherever it lives now: on the screen in the full view; in
// FULL.BSV, with the canvas's part on the screen, in the windowed view; where a PictureAside says while one
// lives. Nothing when FULL.BSV holds no whole picture. Neither the screen nor the BlockBuffer is touched; a
// file error is thrown as any other.
std::optional<std::vector<std::uint8_t>> WholePicture(Editor& editor);

// The part of the picture on the screen, for when FULL.BSV cannot give the rest: the whole picture in the
// full view; in the windowed view the canvas's part, the rest black.
std::vector<std::uint8_t> PictureOnTheScreen(Editor& editor);

// While a tool shows something over the picture between its input calls (a rubber band's figure still
// following the pointer, the size picker, Zoom's enlargement), the picture is elsewhere: `where` gives it,
// for work kept while the program runs on (a page hidden). For as long as the PictureAside lives.
class PictureAside {
 public:
  using Where = std::function<std::optional<std::vector<std::uint8_t>>()>;
  PictureAside(Editor& editor, Where where);
  ~PictureAside();
  PictureAside(const PictureAside&) = delete;
  PictureAside& operator=(const PictureAside&) = delete;

 private:
  Editor& editor_;
};

// The picture with the view copy in the BlockBuffer in the place of the screen's part of it (the canvas in
// the windowed view, everything in the full view): what a preview drawn over the view copy hides.
std::optional<std::vector<std::uint8_t>> PictureUnderViewCopy(Editor& editor);

// The work as the user has it on disk, which a program ended from outside compares the work with: the
// picture as it stands now (at start-up, after a Save of a BSV or MRG file, after a load of a whole
// picture), and the colours in force (at start-up, after a palette was saved or loaded). A picture that
// cannot be read now counts as not on disk, so that it is kept at an exit rather than lost.
void NotePictureOnDisk(Editor& editor);
void NotePaletteOnDisk(Editor& editor);
// Whether the picture (as WholePicture gives it) or the colours differ from what was last noted as on disk.
bool DiffersFromDisk(const Editor& editor, const std::vector<std::uint8_t>& picture);

}  // namespace tintor
