#pragma once

#include <string>

#include "convert/file_types.h"
#include "files/mrg_statements.h"
#include "format/colour_list.h"
#include "format/picture.h"
#include "platform/dos_files.h"

namespace tintor {

// Reads a PNG, GIF or BSV picture. A BSV block holds colour indices alone: they get the colours of
// `bsv_palette`. Throws FileProblem.
Picture ReadPicture(DosFiles& files, const std::string& name, FileType type, const ColourList& bsv_palette);

// Writes an indexed picture as PNG (its palette in its order), BSV (the block as the editor's Save writes
// it) or MRG (the editor's statements, from (0, 0)). Throws FileProblem.
void WritePicture(DosFiles& files, const std::string& name, FileType type, const Picture& picture,
                  BlackRuns black_runs);

}  // namespace tintor
