#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/colour_list.h"
#include "format/picture.h"
#include "format/sprite_sheet.h"

namespace tintor {

// A picture, or a palette, made ready for a BASIC program: as DATA statements in a .BAS source, or as BSV
// files to BLOAD (a block, its mask, a sheet of tiles), with a loader program that shows them. The
// converter and the page both make them here.
struct BasicRequest {
  std::string output;  // NAME.BAS: DATA statements; NAME.BSV: the block or the sheet, for BLOAD
  std::string about;   // the file the picture came from, for the sources' comments
  SpriteCut cut;
  std::optional<std::string> mask_file;     // a single block's mask in a BSV of its own, beside NAME.BSV
  std::optional<std::string> label;         // the DATA's label and array; without it, made from the output
  std::optional<std::string> loader;        // the program that shows it all
  std::optional<std::string> palette_file;  // the PAL file of records the loader reads (NAME.BSV)
  std::optional<ColourList> palette;        // the palette the DATA sets (NAME.BAS)
};

// A file to write, whole.
struct OutputFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

struct BasicExport {
  std::vector<OutputFile> files;
  std::vector<std::string> notes;  // what the user is to know: pixels left out of the tiles
};

// Whether the name (any case) ends in the extension (".bas").
bool HasExtension(std::string_view name, std::string_view extension);

// What makes the request one that cannot be carried out, in the converter's words (its options' names);
// nothing when it can be. A palette alone goes only to DATA statements.
std::optional<std::string> BasicRequestProblem(const BasicRequest& request, bool palette_alone);

// Throws FormatError when the picture makes no block (no whole tile, every tile empty, a block or sheet
// larger than one array). The request must be one BasicRequestProblem passes.
BasicExport ExportPictureForBasic(const Picture& picture, const BasicRequest& request);
BasicExport ExportPaletteForBasic(const ColourList& palette, const BasicRequest& request);

}  // namespace tintor
