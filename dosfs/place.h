#pragma once

#include <string>
#include <vector>

#include "dosfs/descriptor.h"

namespace tintor {

// An entry of an open directory, by its name there: where the file layer finds a file whatever path the
// directory has, or comes to have, meanwhile. The directory is the working directory's own descriptor, or
// one the place keeps open for a name that goes through other directories.
class Place {
 public:
  // `owned` is the directory when it is open, else `directory` (the caller's, which outlives the place).
  // `path` is how the entry was found from the working directory ("Art/CAT.BSV"), or the name as given.
  Place(Descriptor owned, int directory, std::string entry, std::string path);

  int directory() const { return directory_; }
  const char* entry() const { return entry_.c_str(); }
  const std::string& entry_name() const { return entry_; }
  const std::string& path() const { return path_; }
  // Whether the directory still has a name: a deleted one has no entries left to find.
  bool DirectoryRemains() const;
  // The same place, through this one's directory: for as long as this one lives.
  Place Borrowed() const { return Place(Descriptor(), directory_, entry_, path_); }

 private:
  Descriptor owned_;
  int directory_ = -1;
  std::string entry_;
  std::string path_;
};

// The names in an open directory but "." and "..", in the order the system gives them; none when it
// cannot be listed.
std::vector<std::string> EntriesOf(int directory);

}  // namespace tintor
