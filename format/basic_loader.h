#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/basic_data.h"

namespace tintor {

// What a loader shows, and from which files.
struct LoaderPlan {
  std::string loader;  // its own file's name
  std::string about;   // where the picture came from
  // The DATA source it includes, which sets SCREEN 13 (and the palette), fills the arrays and PUTs the first
  // block at (0, 0); none: the loader BLOADs the blocks itself.
  std::optional<std::string> include;
  std::optional<std::string> palette_file;  // the PAL file of records it reads
  std::string palette_name;                 // and the array it reads it into
  std::optional<BasicBlocks> blocks;        // none: a palette alone, whose 256 colours it shows
  std::string block_file;                   // the BSV of the block or the sheet (without an include)
  std::string mask_file;                    // the BSV of a single block's mask (without an include)
};

// The shortest whole program that shows every block, each tile at least once (a block with a mask also
// through its mask over a background), on as many screens as they need, each shown until a key is pressed.
// Nothing is drawn over a block once it is put. For QuickBASIC 4.5 and QB64.
std::vector<std::uint8_t> LoaderSource(const LoaderPlan& plan);

}  // namespace tintor
