#include "dosfs/place.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace tintor {

Place::Place(Descriptor owned, int directory, std::string entry, std::string path)
    : owned_(std::move(owned)),
      directory_(owned_.get() >= 0 ? owned_.get() : directory),
      entry_(std::move(entry)),
      path_(std::move(path)) {}

bool Place::DirectoryRemains() const {
  struct stat status {};
  return ::fstat(directory_, &status) == 0 && S_ISDIR(status.st_mode) && status.st_nlink > 0;
}

std::vector<std::string> EntriesOf(int directory) {
  std::vector<std::string> names;
  // A description of its own, so that the listing starts at the first entry and moves no other reader.
  const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

}  // namespace tintor
