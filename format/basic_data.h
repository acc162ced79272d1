#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/basic_source.h"
#include "format/colour_list.h"
#include "format/sprite_sheet.h"

namespace tintor {

// The longest name given for a DATA source's arrays: room for the longest of the names made from it
// (NAMEMaskOffset) within QuickBASIC's 40.
inline constexpr std::size_t kMaxBasicLabelLength = 30;

// A picture's blocks as the arrays of a BASIC program hold them, and the arrays' names.
struct BasicBlocks {
  TileSize tile;
  bool tiled = false;  // a sheet of tiles in one array, with the table of where each starts
  Masks masks = Masks::None;
  std::vector<std::uint16_t> words;       // the block's array, or the sheet's
  std::vector<std::uint16_t> mask_words;  // a single block's mask, in an array of its own
  std::vector<std::size_t> block_at;      // a sheet's: the word at which each tile starts
  std::vector<std::size_t> mask_at;       // and each tile's mask
  std::vector<PictureRegion> places;      // where each tile lay in the picture

  std::string name;          // the block's array, or the sheet's
  std::string mask_name;     // a single block's mask
  std::string offsets_name;  // a sheet's tables
  std::string mask_offsets_name;
};

// The blocks of the sheet: one block (and its mask) in arrays of their own, or, `tiled`, every tile in one.
BasicBlocks BlocksOf(const SpriteSheet& sheet, bool tiled);

// A BASIC source that READs the blocks from DATA statements into arrays of exactly their size and PUTs the
// first at (0, 0) (through its mask, when it has one); with a palette, it first sets the palette from DATA
// (PALETTE USING, and the same with OUT to the VGA's colour registers, commented out). `about` says where
// the picture came from. The arrays are named as `blocks` names them (the block's array is the DATA's
// label), the palette's array and label `palette_name`.
std::vector<std::uint8_t> PictureDataSource(const BasicBlocks& blocks,
                                            const std::optional<ColourList>& palette,
                                            const std::string& palette_name, const std::string& about);

// The lines that DIM a table of `entries` INTEGERs and READ it from the DATA at its label, its name.
void ReadTable(BasicSource& source, const std::string& name, std::size_t entries);

// The DATA of a sheet's table of offsets, each line after a comment of where its tiles lay in the picture.
void OffsetData(BasicSource& source, const std::string& name, const std::vector<std::size_t>& offsets,
                const std::vector<PictureRegion>& places);

// A BASIC source that sets the palette from DATA, its array and label named `name`.
std::vector<std::uint8_t> PaletteDataSource(const ColourList& palette, const std::string& name,
                                            const std::string& about);

}  // namespace tintor
