#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "dosfs/error_numbers.h"
#include "dosfs/place.h"

namespace tintor {

// How the program's names find files in its directory as DOS found them.
//
// Every name is found from the working directory's own descriptor, opened once, never from the path it had:
// a directory renamed or moved while the program runs (or one above it) is still the program's directory,
// and its files are found in it as before.

// The working directory, open; when it could not be opened, why (every name in it then meets that).
struct WorkingDirectory {
  Descriptor fd;
  int failure = 0;
};
WorkingDirectory OpenWorkingDirectory(const std::filesystem::path& path);

// What a name finds: the place of its entry, or the errno met on the way there (a directory on the path
// missing, a file where a directory was named); neither when the file system would refuse the name.
struct Lookup {
  std::optional<Place> place;
  int failure = 0;
};

// A typed name: an existing entry whatever its case (the one spelt exactly so, else the upper-case
// spelling, else the first in order), else the name in upper case as DOS created it; each directory on the
// way is found so, from the working directory. "\" separates directories as well as "/", and a leading
// separator names the working directory itself, the only drive the program has.
Lookup FindDosName(const WorkingDirectory& directory, std::string_view name);
// A path from a command line, used exactly as it stands: relative to the working directory, or absolute.
Lookup FindGivenPath(const WorkingDirectory& directory, std::string_view name);

// A name with no directory in it.
bool IsPlainName(std::string_view name);

bool EntryExists(const Place& place);

}  // namespace tintor
