#pragma once

#include <string>
#include <vector>

#include "convert/command_line.h"
#include "dosfs/dos_files.h"

namespace tintor {

// What a conversion that was carried out has to tell about one of its files.
struct Warning {
  std::string file;
  std::string text;
};

// Carries out what the options ask: a picture to a picture (or to the palette of its colours), or a
// palette to a palette; gives what it has to tell (a palette left out). Throws UsageError for what the
// converter does not do, FileProblem for a file that cannot be read or written; every output is replaced
// only when complete.
std::vector<Warning> Convert(const Options& options, DosFiles& files);

}  // namespace tintor
