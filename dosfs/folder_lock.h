#pragma once

#include <filesystem>

#include "dosfs/descriptor.h"

namespace tintor {

// One editor works in a folder at a time: its scratch files, its LASTPIC and its view of the picture are
// the folder's. The lock is on the folder itself, an flock on the open directory, for as long as the lock
// lives: the system lets it go when the process ends however it ends (a crash, SIGKILL), so no folder is
// ever left locked. It makes no file: nothing appears among the user's files, nothing there can be
// deleted or renamed to let a second editor in, and a folder renamed while the editor runs stays locked,
// as the file layer keeps working in it. A program started from the editor inherits nothing of it.
//
// Where the file system gives no lock on a directory (NFS emulates flock with write locks, which a
// directory opened for reading cannot take), nothing is held and the editor goes on as before.
class FolderLock {
 public:
  enum class Held { Here, ByAnother, NotPossible };

  // Takes the lock without waiting.
  explicit FolderLock(const std::filesystem::path& folder);
  Held held() const { return held_; }

 private:
  Descriptor directory_;
  Held held_ = Held::NotPossible;
};

}  // namespace tintor
