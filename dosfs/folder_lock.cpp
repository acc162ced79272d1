/*
 * Opens the folder, tries one flock on it and records the outcome.
 */
#include "dosfs/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace tintor {

FolderLock::FolderLock(const std::filesystem::path& folder)
    : directory_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (directory_.get() < 0) return;
  if (::flock(directory_.get(), LOCK_EX | LOCK_NB) == 0) {
    held_ = Held::Here;
  } else if (errno == EWOULDBLOCK) {
    // Any other errno, like a failed open above, leaves NotPossible standing.
    held_ = Held::ByAnother;
  }
}

}  // namespace tintor
