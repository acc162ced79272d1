#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dosfs/file_io.h"
#include "dosfs/file_parts.h"

namespace tintor {

// A scratch file held open since its first save under `name`, a plain name in the working directory.
struct HeldFile {
  std::string name;
  Descriptor fd;
  // Which file it is, to know it under any other name a delete or a rename takes.
  dev_t device = 0;
  ino_t inode = 0;
  // The watch on the file itself (see NameWatch).
  int watch = -1;
  // The data length of its last save.
  std::size_t length = 0;
};

// The scratch files held open between their uses, so that each later save or load of one is one system
// call for the header and the data together, and one to learn what changed behind the program's back (see
// NameWatch). A held file whose name was touched, or that got another name anywhere, is dropped before its
// next use, which then looks the name up as for any other file and meets what that finds (the same error
// at the same step); when changes were lost, nothing is held any more. Files are held only where a failed
// write is reported at the write itself, only where the system can watch the names, and only what those
// events cover: a regular file (never a link to one) with no other name, in the working directory itself.
class HeldScratchFiles {
 public:
  explicit HeldScratchFiles(int directory) : directory_(directory) {}

  // The file held under the name, once what changed since the last use is known; nullptr when none is.
  HeldFile* Find(std::string_view name);
  // Holds the file just saved open, when its name is a plain one that finds it exactly so (a name found
  // in another case, or through directories, is looked up again at every use). The save is done either way.
  void Hold(std::string_view name, const Place& place, std::size_t length);
  // A held file as its last save left it is read in one call, header and data together, straight into the
  // buffer. False when it is not so (or no longer the file held): the file is then read as any other.
  bool Load(HeldFile& held, std::span<std::uint8_t> buffer);

  [[noreturn]] void DropAndThrow(HeldFile& held, int errno_value);
  void Drop(const HeldFile& held);
  // Drops the held file that the entry is, under whatever name it was found.
  void Drop(const Place& place);

 private:
  void TakeChanges();
  template <typename Which>
  void Forget(Which which);

  int directory_ = -1;
  // A few files at most, and what tells of changes to their names; no file is held once that could not be
  // had or has lost track.
  std::vector<HeldFile> held_;
  std::unique_ptr<NameWatch> watch_;
  bool holding_ = true;
};

}  // namespace tintor
