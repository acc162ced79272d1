#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/colour_reduction.h"
#include "format/mrg_statements.h"
#include "format/picture.h"
#include "format/sprite_sheet.h"

namespace tintor {

// The part of a picture to keep.
using Crop = PictureRegion;

// How a .pal file is written: the editor's 256 records, or the JASC-PAL text of Paint Shop Pro.
enum class PalForm { Records, Jasc };

struct Options {
  bool help = false;
  std::string input;
  std::string output;
  std::optional<std::string> palette;
  std::optional<std::string> map;
  std::optional<Crop> crop;
  Dither dither = Dither::Off;
  BlackRuns black_runs = BlackRuns::Keep;
  PalForm pal_form = PalForm::Records;
  // For a BASIC program: masks (a single block's in a file of its own), the transparent colour, tiles,
  // the DATA's label, the loader.
  Masks masks = Masks::None;
  std::optional<std::string> mask_file;
  std::optional<int> transparent;
  std::optional<TileSize> tiles;
  EmptyTiles empty_tiles = EmptyTiles::Keep;
  std::optional<std::string> label;
  std::optional<std::string> loader;

  bool ForBasic() const {
    return masks == Masks::Each || transparent || tiles || empty_tiles == EmptyTiles::Skip || label || loader;
  }
};

// A command line that asks for nothing the converter does: its message says what is wrong.
struct UsageError {
  std::string message;
};

// The arguments after the program's name. Throws UsageError.
Options ParseCommandLine(std::span<const std::string_view> arguments);

// What --help prints.
std::string HelpText();

}  // namespace tintor
