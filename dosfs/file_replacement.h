#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dosfs/basic_error.h"
#include "dosfs/file_io.h"

namespace tintor {

// Scratch files are rewritten at every view switch; the user's files are what the user came for.
// A user file is synced before it replaces the old one, and a read-only one is refused (75) as DOS refused
// it; a scratch file of the same length is overwritten in place (its blocks are allocated already, so a
// full disk cannot cut it short).
enum class FileKind { User, Scratch };

enum class Durability { Synced, PageCache };

// A file being written beside the file it will replace, and put in its place by Commit. Where the file
// system allows it the file has no name until it is complete, so a crash while it is written leaves
// nothing behind; it is then linked under a temporary name and renamed over the old file at once. Where
// it does not, the file is written under a hidden temporary name from the start. Removed unless committed.
// The permissions of the file it replaces are kept.
class Replacement {
 public:
  Replacement(Place target, FileKind kind);
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Appends the pieces.
  void Write(std::span<const std::span<const std::uint8_t>> pieces);
  // Appends the bytes of another file from the offset where this one ends up to `end`.
  void CopyRest(int source, off_t end);
  // The steps of Commit, for files put in place together (Replacements): the complete file gets its
  // permissions and is synced when asked; then it gets its temporary name and is closed, the last step
  // that can fail before the rename; then it is renamed over the old file.
  void Prepare(Durability durability);
  void Name();
  void PutInPlace();
  // Puts the complete file in the place of the old one.
  void Commit(Durability durability);

  const Place& target() const { return target_; }

 private:
  [[noreturn]] void Fail(int errno_value) const;
  void OpenNamed();

  Place target_;
  mode_t mode_ = 0;
  Descriptor fd_;
  off_t size_ = 0;
  // The name the file has while it is not yet in its place; empty while it has none.
  std::string temporary_;
};

// A file of several put in place together that could not be: its name as given, and why.
struct ReplacementFailure {
  std::string name;
  BasicError error;
};

// Files that take their places together or not at all, as far as the system allows. Each is prepared
// whole when added (written, its permissions set, synced); PutInPlace names every one, and only then
// renames them over the old files, back to back, with every signal that can be blocked held back until
// the last rename is done. A failure before the first rename (or dropping the set) removes every one and
// leaves every old file.
//
// Two renames are not one step: between the first and the last, a SIGKILL, a power loss or a rename that
// fails leaves the files renamed until then new and the others old. That window holds the renames alone,
// with the old files kept open across it so that freeing their blocks comes after it: for the converter's
// picture and palette in one directory on ext4, 47-81 us from the first rename's start to the last one's
// end (traced), 22 us in a loop, against about 1 ms to prepare the two.
class Replacements {
 public:
  void Add(std::unique_ptr<Replacement> replacement, std::string name, Durability durability);
  // Throws ReplacementFailure, naming the file; those renamed before it stay in place.
  void PutInPlace();

 private:
  struct Pending {
    std::unique_ptr<Replacement> replacement;
    std::string name;
    Durability durability = Durability::Synced;
  };
  std::vector<Pending> pending_;
};

// Writes the pieces as the whole new content of the target, through a Replacement.
void ReplaceFile(Place target, std::span<const std::span<const std::uint8_t>> pieces, FileKind kind,
                 Durability durability);

// A scratch file that is already there with the same length, a regular file of that one name: its blocks
// are allocated, so writing over them in place cannot run out of space, and it costs a tenth of a new file.
// False when the file is not such a file (then it is written anew, which replaces a link by a file of its
// own and never writes through it).
bool OverwriteInPlace(const Place& target, std::span<const std::span<const std::uint8_t>> pieces,
                      std::size_t total_bytes);

// The permissions the file that replaces `target` gets: those of the file it replaces, or those of a newly
// created file. What stands there must be a regular file, and for a user file one that may be written.
mode_t ModeForReplacing(const Place& target, FileKind kind);

// What stands under a name, never following a link: whether a user's file saved there would be a file of
// its own under that name. Nothing, or a file that may be written: yes. A read-only file, a directory, a
// FIFO or a special file (a device, a socket) is refused (75); a link would be replaced by the file saved,
// leaving its target as it was; an entry that cannot be looked at is none of these.
enum class Standing { Nothing, File, ReadOnlyFile, Link, Directory, Fifo, Special, Unknown };
Standing StandingOf(const Place& target);

// Puts a copy of the file in the target's place, for a rename the file system cannot do in one step.
void CopyOver(const Place& source, Place target);

// Makes a rename in the directory durable. The rename has happened whatever this reports, so a failure
// here is not the save's failure.
void SyncDirectory(int directory);

// Removes the hidden temporary files that a save cut short by a crash left in the directory: only the
// program's own (its name pattern, a regular file of this user) and only stale ones, so that a save
// another program has under way in the same directory is never touched.
void RemoveStaleTemporaries(int directory);

}  // namespace tintor
