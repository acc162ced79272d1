// The file layer's pieces that Linux has: unnamed files (O_TMPFILE), copies in the kernel, holes told from
// data (SEEK_DATA, SEEK_HOLE), the kinds of file system, and inotify.
#include "dosfs/file_parts.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <string.h>  // strnlen
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tintor {

namespace {

// An unnamed file is named, and a directory watched, through the descriptors the system lists here.
constexpr const char* kOwnDescriptors = "/proc/self/fd";

std::string OwnDescriptorPath(int fd) {
  return std::string(kOwnDescriptors) + "/" + std::to_string(fd);
}

bool LocalFileSystem(const struct statfs& file_system) {
  switch (file_system.f_type) {
    case EXT4_SUPER_MAGIC:  // and ext2, ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

class InotifyWatch : public NameWatch {
 public:
  InotifyWatch(Descriptor fd, int directory_watch) : fd_(std::move(fd)), directory_watch_(directory_watch) {}

  int WatchFile(int fd) override {
    const int watch =
        ::inotify_add_watch(fd_.get(), OwnDescriptorPath(fd).c_str(), IN_ATTRIB | IN_DELETE_SELF);
    if (watch >= 0) file_watches_.push_back(watch);
    return watch;
  }

  void StopWatching(int watch) override {
    ::inotify_rm_watch(fd_.get(), watch);
    std::erase(file_watches_, watch);
  }

  Changes Read() override {
    Changes changes;
    while (true) {
      const ssize_t got = ::read(fd_.get(), events_.data(), events_.size());
      if (got < 0 && errno == EINTR) continue;
      // Nothing more waiting; any other failure leaves nothing known.
      if (got < 0) {
        changes.everything = changes.everything || errno != EAGAIN;
        return changes;
      }
      for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
        inotify_event event{};
        std::memcpy(&event, events_.data() + at, sizeof event);
        Take(event, events_.data() + at + sizeof event, changes);
        at += sizeof event + event.len;
      }
    }
  }

 private:
  void Take(const inotify_event& event, const char* name, Changes& changes) const {
    if (event.wd == directory_watch_ && event.len > 0) {
      changes.names.emplace_back(name, ::strnlen(name, event.len));
    } else if (std::find(file_watches_.begin(), file_watches_.end(), event.wd) != file_watches_.end()) {
      changes.files.push_back(event.wd);
    } else if (event.wd == directory_watch_ || event.wd < 0) {
      changes.everything = true;  // the directory itself, its watch lost, or changes lost
    }
    // Anything else is of a file no longer watched.
  }

  Descriptor fd_;
  int directory_watch_ = -1;
  std::vector<int> file_watches_;
  alignas(inotify_event) std::array<char, 4096> events_{};
};

}  // namespace

UnnamedFile OpenUnnamedFile(int directory) {
  if (::access(kOwnDescriptors, X_OK) != 0) return {};
  Descriptor fd(::openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (fd.get() >= 0) return {std::move(fd), 0};
  // File systems without unnamed files say so in one of these ways; anything else is the real failure.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return {};
  return {std::nullopt, errno};
}

int NameUnnamedFile(int fd, int directory, const std::string& name) {
  return ::linkat(AT_FDCWD, OwnDescriptorPath(fd).c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0
             ? 0
             : errno;
}

int CopyInKernel(int source, off_t& in, int destination, off_t& out, off_t to) {
  while (in < to) {
    const ssize_t copied =
        ::copy_file_range(source, &in, destination, &out, static_cast<std::size_t>(to - in), 0);
    if (copied > 0) continue;
    if (copied == 0) return 0;  // the file was shortened meanwhile: what is there is copied
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    return 0;  // this pair of files cannot be copied in the kernel: through a buffer, then
  }
  return 0;
}

DataRun NextData(int fd, off_t from, off_t to) {
  const off_t data = ::lseek(fd, from, SEEK_DATA);
  if (data < 0) {
    // ENXIO: nothing but holes from here to the end. Otherwise the file system cannot tell: all data.
    return errno == ENXIO ? DataRun{to, to} : DataRun{from, to};
  }
  if (data >= to) return {to, to};
  const off_t hole = ::lseek(fd, data, SEEK_HOLE);
  return {data, hole < 0 ? to : std::min(hole, to)};
}

bool ReportsFailuresAtTheWrite(int fd) {
  struct statfs file_system {};
  return ::fstatfs(fd, &file_system) == 0 && LocalFileSystem(file_system);
}

std::unique_ptr<NameWatch> NameWatch::Start(int directory) {
  struct statfs file_system {};
  if (::fstatfs(directory, &file_system) != 0 || !LocalFileSystem(file_system)) return nullptr;
  Descriptor fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (fd.get() < 0) return nullptr;
  // A file another program wrote is seen when that program closes it; a held file is never closed
  // between its saves, so this is never the program's own. The directory's own deletion is watched
  // (its name and the names above it are not: no name found from it depends on them); its watch
  // removed, or its file system unmounted, comes as an event of its own.
  constexpr std::uint32_t kEntries =
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE;
  const int directory_watch = ::inotify_add_watch(fd.get(), OwnDescriptorPath(directory).c_str(),
                                                  kEntries | IN_DELETE_SELF | IN_ONLYDIR);
  if (directory_watch < 0) return nullptr;
  return std::make_unique<InotifyWatch>(std::move(fd), directory_watch);
}

}  // namespace tintor
