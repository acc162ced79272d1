#pragma once

#include "convert/command_line.h"
#include "platform/dos_files.h"

namespace tintor {

// Carries out what the options ask: a picture to a picture (or to the palette of its colours), or a
// palette to a palette. Throws UsageError for what the converter does not do, FileProblem for a file that
// cannot be read or written; every output is replaced only when complete.
void Convert(const Options& options, DosFiles& files);

}  // namespace tintor
