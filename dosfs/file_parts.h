#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dosfs/descriptor.h"

namespace tintor {

// The pieces of the file layer that only some systems have, chosen when the program is built: linux/ on
// Linux, plain/ where the system lacks them (the browser's file system). Without them the file layer takes
// its plain path: temporaries with names, copies through a buffer, and no scratch file held open. Where
// the files last is chosen the same way: the file system itself (local/), or the browser's storage behind
// its file system in memory (web/).

// An unnamed file open for reading and writing in the directory, which gets a name only once complete, so
// that a crash while it is written leaves nothing behind. No file and no failure where the system has no
// unnamed files; no file and the errno where making one failed.
struct UnnamedFile {
  std::optional<Descriptor> file;
  int failure = 0;
};
UnnamedFile OpenUnnamedFile(int directory);
// Gives the unnamed file a name in the directory: 0, or the errno (EEXIST when the name is taken).
int NameUnnamedFile(int fd, int directory, const std::string& name);

// Copies what it can of the bytes [in, to) of one file to the same place in another in the kernel,
// advancing both offsets: 0 when done or when the rest must go through a buffer, else the errno.
int CopyInKernel(int source, off_t& in, int destination, off_t& out, off_t to);

// The first run of data the file holds in the bytes [from, to): [start, end). Where the system tells holes
// from data the run starts past a hole and ends where the next begins, and a start of `to` says only holes
// are left; elsewhere the whole range is data.
struct DataRun {
  off_t start = 0;
  off_t end = 0;
};
DataRun NextData(int fd, off_t from, off_t to);

// Whether the file system of the open file reports a failed write at the write itself, as local ones do.
// A network file system may report a full disk only when the file is closed, so a file there is closed
// after every save.
bool ReportsFailuresAtTheWrite(int fd);

// Where the files live beyond the file system the program sees (the browser's storage, or a folder on disk,
// behind its file system in memory), makes what changed in the directory lasting there, once a user's file
// has been written, replaced, renamed or deleted in the open directory; `entry` is the name it has there
// now (for a delete, the name it had). Only what changed is sent, never the whole directory: files others
// keep in the same place stay as they are. 0 when that entry is kept (or where nothing is to be done), else
// the errno (ENOSPC when the storage refused it, which the program reports as a full disk; EACCES when the
// permission to write there was taken back).
int KeepDirectoryChanges(int directory, const std::string& entry);

// Where the files live beyond the file system the program sees and others may change them there (a folder
// on disk), takes into the directory what changed there since it was last looked at: called when a name
// is not found, before the directory is listed. Whether anything changed.
bool TakeOutsideChanges(int directory);

// While one lives, KeepDirectoryChanges leaves what changed for the one who made it to make lasting, and
// reports it kept: for the page's own script, which works in the directory while the program waits and
// cannot wait itself, and writes the directory back once done.
class DirectoryChangesLeftToCaller {
 public:
  DirectoryChangesLeftToCaller();
  ~DirectoryChangesLeftToCaller();
  DirectoryChangesLeftToCaller(const DirectoryChangesLeftToCaller&) = delete;
  DirectoryChangesLeftToCaller& operator=(const DirectoryChangesLeftToCaller&) = delete;
};

// Tells of every change to the names in an open directory that files held open are found by, as the
// system makes it: an entry created, deleted, renamed over or away, given other permissions or owner, or
// written by another program; and of a file watched itself getting or losing a name anywhere (a hard link
// made or removed, which no event of its directory tells) or other permissions. The directory is watched
// itself, not by its path: renaming or moving it (or a directory above it) changes none of the names found
// from its descriptor, and is no change here. Reading what changed is one system call when nothing did.
class NameWatch {
 public:
  struct Changes {
    // Entries of the directory, by name.
    std::vector<std::string> names;
    // Files watched by WatchFile, by their watch.
    std::vector<int> files;
    // The directory itself was deleted or changed, its file system unmounted, or changes were lost:
    // nothing found in it is known any more.
    bool everything = false;
  };

  // Nothing where no file is to be held: on a file system that may report a failed write only at the
  // close, or when the system gives no watch.
  static std::unique_ptr<NameWatch> Start(int directory);

  virtual ~NameWatch() = default;
  // Watches the open file itself: the watch, or -1 when it cannot be watched. Until StopWatching.
  virtual int WatchFile(int fd) = 0;
  virtual void StopWatching(int watch) = 0;
  // What changed since the last call.
  virtual Changes Read() = 0;
};

}  // namespace tintor
