#pragma once

#include <string>

#include "convert/command_line.h"
#include "convert/file_types.h"
#include "dosfs/dos_files.h"
#include "format/colour_list.h"

namespace tintor {

// A palette file of any type as its colours at 8 bits: a .pal is read as JASC text when it starts as one,
// else as the editor's records (256 colours, 6-bit levels scaled). Throws FileProblem.
ColourList ReadPalette(DosFiles& files, const std::string& name, FileType type);

// Writes the colours as a palette file of the type; a PAL file of records holds 256 entries, black past
// the colours given. Throws FileProblem.
void WritePalette(DosFiles& files, const std::string& name, FileType type, const ColourList& colours,
                  PalForm pal_form);

}  // namespace tintor
