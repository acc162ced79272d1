#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/file_types.h"
#include "dosfs/dos_files.h"
#include "format/colour_list.h"
#include "format/mrg_statements.h"
#include "format/picture.h"

namespace tintor {

// A PNG, GIF or BSV file read as far as its size: its bytes and the size its header gives, none of its
// pixels decoded yet.
struct PictureFile {
  std::string name;
  FileType type = FileType::Png;
  std::vector<std::uint8_t> bytes;
  PictureSize size;
};

// Reads the file and its header. Throws FileProblem.
PictureFile OpenPicture(DosFiles& files, const std::string& name, FileType type);

// The part `kept` (inside the picture) of the file's picture, decoded. A BSV block holds colour indices
// alone: they get the colours of `bsv_palette`. Throws FileProblem.
Picture ReadPicture(const PictureFile& file, const PictureRegion& kept, const ColourList& bsv_palette);

// Writes an indexed picture as PNG (its palette in its order), BSV (the block as the editor's Save writes
// it) or MRG (the editor's statements, from (0, 0)). Throws FileProblem.
void WritePicture(DosFiles& files, const std::string& name, FileType type, const Picture& picture,
                  BlackRuns black_runs);

}  // namespace tintor
