#pragma once

#include <string>

#include "convert/command_line.h"
#include "dosfs/dos_files.h"
#include "format/basic_export.h"
#include "format/colour_list.h"
#include "format/picture.h"

namespace tintor {

// What the options ask for a BASIC program, without the colours the DATA is to set.
BasicRequest BasicRequestOf(const Options& options);

// The picture as the options ask for a BASIC program: DATA statements (NAME.BAS), or a block, its mask or a
// sheet of tiles (NAME.BSV), and the loader; with --palette the DATA sets the picture's colours. Throws
// FileProblem.
void WriteBasicPicture(DosFiles& files, const std::string& name, const Picture& picture,
                       const Options& options);

// The palette as DATA statements, and the loader that shows its colours. Throws FileProblem.
void WriteBasicPalette(DosFiles& files, const std::string& name, const ColourList& colours,
                       const Options& options);

}  // namespace tintor
