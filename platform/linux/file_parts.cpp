// The file layer's pieces that Linux has: unnamed files (O_TMPFILE), copies in the kernel, the kinds of
// file system, and inotify.
#include "platform/file_parts.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <string.h>  // strnlen
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace tintor {

namespace {

namespace fs = std::filesystem;

// An unnamed file is named again through the descriptors the system lists here.
constexpr const char* kOwnDescriptors = "/proc/self/fd";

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

  Changes Read() override {
    Changes changes;
    while (true) {
      const ssize_t got = ::read(fd_.get(), events_.data(), events_.size());
      if (got < 0 && errno == EINTR) continue;
      // Nothing more waiting; any other failure leaves nothing known.
      if (got < 0) {
        changes.path = changes.path || errno != EAGAIN;
        return changes;
      }
      for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
        inotify_event event{};
        std::memcpy(&event, events_.data() + at, sizeof event);
        const char* name = events_.data() + at + sizeof event;
        if (event.wd == directory_watch_ && event.len > 0) {
          changes.names.emplace_back(name, ::strnlen(name, event.len));
        } else {
          changes.path = true;  // the directory or one above it, a watch lost, or changes lost
        }
        at += sizeof event + event.len;
      }
    }
  }

 private:
  Descriptor fd_;
  int directory_watch_ = -1;
  alignas(inotify_event) std::array<char, 4096> events_{};
};

}  // namespace

UnnamedFile OpenUnnamedFile(const fs::path& directory) {
  if (::access(kOwnDescriptors, X_OK) != 0) return {};
  Descriptor fd(::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (fd.get() >= 0) return {std::move(fd), 0};
  // File systems without unnamed files say so in one of these ways; anything else is the real failure.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return {};
  return {std::nullopt, errno};
}

int NameUnnamedFile(int fd, const fs::path& name) {
  const std::string own_path = std::string(kOwnDescriptors) + "/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, own_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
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

bool ReportsFailuresAtTheWrite(int fd) {
  struct statfs file_system {};
  return ::fstatfs(fd, &file_system) == 0 && LocalFileSystem(file_system);
}

std::unique_ptr<NameWatch> NameWatch::Start(const fs::path& directory) {
  struct statfs file_system {};
  if (::statfs(directory.c_str(), &file_system) != 0 || !LocalFileSystem(file_system)) return nullptr;
  std::error_code error;
  if (!directory.is_absolute() || fs::canonical(directory, error) != directory || error) return nullptr;
  Descriptor fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (fd.get() < 0) return nullptr;
  // A file another program wrote is seen when that program closes it; a held file is never closed
  // between its saves, so this is never the program's own.
  constexpr std::uint32_t kEntries =
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE;
  constexpr std::uint32_t kItself = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  const int directory_watch = ::inotify_add_watch(fd.get(), directory.c_str(), kEntries | kItself);
  if (directory_watch < 0) return nullptr;
  for (fs::path above = directory.parent_path(); above != above.root_path(); above = above.parent_path()) {
    if (::inotify_add_watch(fd.get(), above.c_str(), kItself) < 0) return nullptr;
  }
  return std::make_unique<InotifyWatch>(std::move(fd), directory_watch);
}

int KeepDirectoryChanges(const std::filesystem::path& /*directory*/) {
  return 0;  // the file system is where the files live
}

}  // namespace tintor
