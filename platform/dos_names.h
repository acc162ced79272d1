#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/file_io.h"

namespace tintor {

// How the program's names find files in its directory as DOS found them, and how the system's failures
// become the numbered errors the program knows.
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

// What a missing file means for the operation that met it: an operation that needs the file reports
// "file not found"; one that creates it can only have missed a directory on the way.
enum class Missing { FileNotFound, PathNotFound };

// The numbered error for a failed system call on the entry: 53 or 76 when something is missing (as
// `missing` says, and by whether its directory is still there), 64 for a name refused, 61 for a full disk,
// 75 for everything else that cannot be used.
int ErrorNumberFor(int errno_value, const Place& place, Missing missing);
[[noreturn]] void ThrowFor(int errno_value, const Place& place, Missing missing);
// The numbered error for a name whose way to its directory could not be followed.
[[noreturn]] void ThrowForPath(int errno_value);

}  // namespace tintor
