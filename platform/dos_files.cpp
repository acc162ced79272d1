#include "platform/dos_files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <string.h>  // strnlen
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "format/bsv_format.h"
#include "format/little_endian.h"
#include "format/pal_format.h"
#include "platform/basic_error.h"
#include "platform/number_format.h"

namespace tintor {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecordValueBytes = 4;
// The longest name a Linux file system takes for one path component.
constexpr std::size_t kMaxComponentBytes = 255;
// A file being written that has a name has this one and six letters or digits, in the directory of the file
// it will replace.
constexpr const char* kTemporaryPrefix = ".tintor-";
// A temporary file older than this belongs to no save under way: a save names its file only when the
// file is complete, and renames it at once.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(1);
// A palette file: what the record file reads of a file, and the records it has.
constexpr std::size_t kRecordBytes = kPalRecordBytes;
constexpr std::size_t kRecordFileBytes = kPalFileBytes;
constexpr int kRecords = 256;

// What a missing file means for the operation that met it: an operation that needs the file reports
// "file not found"; one that creates it can only have missed a directory on the way.
enum class Missing { FileNotFound, PathNotFound };

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return UpperAscii(c); });
  return upper;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

bool CharacterDosRefuses(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) return true;
  return std::string_view("*?<>|\"").find(c) != std::string_view::npos;
}

// The components of a typed name; "\" separates them as well as "/". A leading separator names the
// program's directory, the only drive it has. Nothing when the file system would refuse the name.
std::optional<std::vector<std::string>> SplitName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::vector<std::string> components;
  std::string current;
  for (const char c : name) {
    if (CharacterDosRefuses(c)) return std::nullopt;
    if (c == '/' || c == '\\') {
      if (!current.empty()) components.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // A name ending in a separator names no file.
  if (current.empty()) return std::nullopt;
  components.push_back(std::move(current));
  for (const std::string& component : components) {
    if (component.size() > kMaxComponentBytes) return std::nullopt;
  }
  return components;
}

bool EntryExists(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool IsDirectory(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The entry of the directory that the typed component names: the one spelt exactly so, else one that
// differs only in case (the upper-case spelling first, then the first in order), else nothing.
std::optional<std::string> FindIgnoringCase(const fs::path& directory, const std::string& component) {
  if (component == "." || component == ".." || EntryExists(directory / component)) return component;
  std::error_code error;
  fs::directory_iterator entries(directory, error);
  if (error) return std::nullopt;
  std::vector<std::string> matches;
  for (const fs::directory_entry& entry : entries) {
    std::string entry_name = entry.path().filename().string();
    if (SameIgnoringCase(entry_name, component)) matches.push_back(std::move(entry_name));
  }
  if (matches.empty()) return std::nullopt;
  const std::string upper = UpperAscii(component);
  if (std::find(matches.begin(), matches.end(), upper) != matches.end()) return upper;
  return *std::min_element(matches.begin(), matches.end());
}

std::optional<fs::path> ResolveInDirectory(const fs::path& directory, std::string_view name) {
  const std::optional<std::vector<std::string>> components = SplitName(name);
  if (!components) return std::nullopt;
  fs::path path = directory;
  for (std::size_t i = 0; i < components->size(); ++i) {
    const std::string& component = (*components)[i];
    const bool last = i + 1 == components->size();
    const std::optional<std::string> found = FindIgnoringCase(path, component);
    // A directory that is not there keeps the name as typed; the operation will report the path.
    path /= found ? *found : (last ? UpperAscii(component) : component);
  }
  return path;
}

// The numbered error for a failed system call. 76 "path not found" when the path leads nowhere: a missing
// directory, or a file standing where a directory was named. 75 "path/file access error" when the path
// leads somewhere that cannot be used: no permission, a read-only disk, a directory where a file was
// named, and whatever else the system reports. A full disk (or a file past the size limit) is 61.
int ErrorNumberFor(int errno_value, const fs::path& path, Missing missing) {
  switch (errno_value) {
    case ENOENT:
      return missing == Missing::FileNotFound && IsDirectory(path.parent_path()) ? error::kFileNotFound
                                                                                 : error::kPathNotFound;
    case ENOTDIR:
    case ELOOP:
      return error::kPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return error::kBadFileName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::kDiskFull;
    default:  // EACCES, EPERM, EROFS, EISDIR, EBUSY, ETXTBSY, EIO, ...
      return error::kPathFileAccessError;
  }
}

[[noreturn]] void ThrowFor(int errno_value, const fs::path& path, Missing missing) {
  throw BasicError{ErrorNumberFor(errno_value, path, missing)};
}

// Closes the descriptor when it goes out of scope, on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the close's own failure (a network file system may report a full disk here).
  int Close() {
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

// The pieces that hold bytes, as the vectors of one system call.
template <typename Byte>
std::vector<iovec> IoVectors(std::span<const std::span<Byte>> pieces) {
  std::vector<iovec> vectors;
  for (const std::span<Byte> piece : pieces) {
    if (!piece.empty()) vectors.push_back(iovec{const_cast<std::uint8_t*>(piece.data()), piece.size()});
  }
  return vectors;
}

// Passes `done` bytes of the vectors from `first` on, after a call that moved only some of them; returns
// the first vector with bytes left.
std::size_t Advance(std::vector<iovec>& vectors, std::size_t first, std::size_t done) {
  while (first < vectors.size() && done >= vectors[first].iov_len) done -= vectors[first++].iov_len;
  if (first < vectors.size()) {
    vectors[first].iov_base = static_cast<std::uint8_t*>(vectors[first].iov_base) + done;
    vectors[first].iov_len -= done;
  }
  return first;
}

// Writes every byte of the pieces at the offset; 0 or the errno of the failure.
int WriteAll(int fd, std::span<const std::span<const std::uint8_t>> pieces, off_t offset) {
  std::vector<iovec> vectors = IoVectors(pieces);
  std::size_t first = 0;
  while (first < vectors.size()) {
    const ssize_t written = ::pwritev(fd, &vectors[first], static_cast<int>(vectors.size() - first), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    offset += written;
    first = Advance(vectors, first, static_cast<std::size_t>(written));
  }
  return 0;
}

// Reads up to destination.size() bytes from the current position; the count read, or -errno.
ssize_t ReadUpTo(int fd, std::span<std::uint8_t> destination) {
  std::size_t total = 0;
  while (total < destination.size()) {
    const ssize_t got = ::read(fd, destination.data() + total, destination.size() - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -errno;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(total);
}

// Reads the pieces from the offset on, each filled before the next, until they are full or the file ends;
// the count read, or -errno.
ssize_t ReadAllAt(int fd, std::span<const std::span<std::uint8_t>> pieces, off_t offset) {
  std::vector<iovec> vectors = IoVectors(pieces);
  std::size_t total = 0;
  std::size_t first = 0;
  while (first < vectors.size()) {
    const ssize_t got = ::preadv(fd, &vectors[first], static_cast<int>(vectors.size() - first),
                                 offset + static_cast<off_t>(total));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -errno;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    first = Advance(vectors, first, static_cast<std::size_t>(got));
  }
  return static_cast<ssize_t>(total);
}

// Copies the bytes [from, to) of one file to the same offsets of another, in the kernel where it can;
// 0 or the errno of the failure.
int CopyRange(int source, int destination, off_t from, off_t to) {
  off_t in = from;
  off_t out = from;
  while (in < to) {
    const ssize_t copied =
        ::copy_file_range(source, &in, destination, &out, static_cast<std::size_t>(to - in), 0);
    if (copied > 0) continue;
    if (copied == 0) return 0;  // the file was shortened meanwhile: what is there is copied
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    break;  // this pair of files cannot be copied in the kernel: through a buffer, then
  }
  std::array<std::uint8_t, 65536> chunk{};
  while (in < to) {
    const std::size_t wanted = std::min<std::size_t>(chunk.size(), static_cast<std::size_t>(to - in));
    const ssize_t got = ::pread(source, chunk.data(), wanted, in);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    const std::array<std::span<const std::uint8_t>, 1> piece{
        std::span<const std::uint8_t>(chunk).first(static_cast<std::size_t>(got))};
    if (const int failure = WriteAll(destination, piece, out)) return failure;
    in += got;
    out += got;
  }
  return 0;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Read-only as DOS saw it: the user may not write the file, or nobody may (which also holds for root,
// whom the permissions do not stop).
bool IsReadOnly(const fs::path& path, const struct stat& status) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// The permissions the file that replaces `target` gets: those of the file it replaces, or those of a newly
// created file. What stands there must be a regular file, and for a user file one that may be written.
mode_t ModeForReplacing(const fs::path& target, FileKind kind) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) {
    // Nothing there yet (a missing directory is reported when the file is created).
    if (errno == ENOENT) return 0666 & ~CurrentUmask();
    ThrowFor(errno, target, Missing::PathNotFound);
  }
  if (!S_ISREG(status.st_mode)) throw BasicError{error::kPathFileAccessError};
  if (kind == FileKind::User && IsReadOnly(target, status)) throw BasicError{error::kPathFileAccessError};
  return status.st_mode & 07777;
}

// An existing regular file open for reading, with its length.
struct ReadableFile {
  Descriptor fd;
  std::uint64_t length = 0;
};

// Opens an existing file for reading, or gives nothing when no file has the name. The opening never waits
// (a FIFO with no writer would block an ordinary open), and what is not a regular file is refused with 75
// before a read could wait on it.
std::optional<ReadableFile> OpenExisting(const fs::path& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int failure = errno;
    if (failure == ENOENT && IsDirectory(path.parent_path())) return std::nullopt;
    ThrowFor(failure, path, Missing::FileNotFound);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) ThrowFor(errno, path, Missing::FileNotFound);
  if (!S_ISREG(status.st_mode)) throw BasicError{error::kPathFileAccessError};
  return ReadableFile{std::move(fd), static_cast<std::uint64_t>(status.st_size)};
}

// Reads at most `limit` bytes from the start of the file.
std::vector<std::uint8_t> ReadFirstBytes(const ReadableFile& file, std::size_t limit, const fs::path& path) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.length, limit)));
  const ssize_t got = ReadUpTo(file.fd.get(), bytes);
  if (got < 0) ThrowFor(static_cast<int>(-got), path, Missing::FileNotFound);
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// Makes a rename in the directory durable. The rename has happened whatever this reports, so a failure
// here is not the save's failure.
void SyncDirectory(const fs::path& directory) {
  Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// Six letters or digits, as mkstemp makes them, so that all the program's temporaries share one pattern.
std::string TemporarySuffix() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kAlphabet[pick(random)];
  return suffix;
}

bool IsTemporaryName(std::string_view name) {
  const std::string_view prefix(kTemporaryPrefix);
  if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

enum class Durability { Synced, PageCache };

// A file being written beside the file it will replace, and put in its place by Commit. Where the file
// system allows it the file has no name until it is complete, so a crash while it is written leaves
// nothing behind; it is then linked under a temporary name and renamed over the old file at once.
// Removed unless committed.
class Replacement {
 public:
  Replacement(fs::path target, FileKind kind)
      : target_(std::move(target)), mode_(ModeForReplacing(target_, kind)) {
    if (!OpenUnnamed()) OpenNamed();
  }
  ~Replacement() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Appends the pieces.
  void Write(std::span<const std::span<const std::uint8_t>> pieces) {
    if (const int failure = WriteAll(fd_.get(), pieces, size_)) Fail(failure);
    for (const std::span<const std::uint8_t> piece : pieces) size_ += static_cast<off_t>(piece.size());
  }

  // Appends the bytes of another file from the offset where this one ends up to `end`.
  void CopyRest(int source, off_t end) {
    if (end <= size_) return;
    if (const int failure = CopyRange(source, fd_.get(), size_, end)) Fail(failure);
    size_ = end;
  }

  // Puts the complete file in the place of the old one.
  void Commit(Durability durability) {
    if (::fchmod(fd_.get(), mode_) != 0) Fail(errno);
    if (durability == Durability::Synced && ::fsync(fd_.get()) != 0) Fail(errno);
    if (temporary_.empty()) LinkUnderTemporaryName();
    if (const int failure = fd_.Close()) Fail(failure);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
    temporary_.clear();
    if (durability == Durability::Synced) SyncDirectory(target_.parent_path());
  }

 private:
  [[noreturn]] void Fail(int errno_value) { ThrowFor(errno_value, target_, Missing::PathNotFound); }

  // An unnamed file is named again through /proc, so it is made only where /proc is there to do it.
  bool OpenUnnamed() {
    if (::access(kOwnDescriptors, X_OK) != 0) return false;
    fd_ = Descriptor(::open(target_.parent_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd_.get() >= 0) return true;
    // File systems without unnamed files say so in one of these ways; anything else is the real failure.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
    Fail(errno);
  }

  void OpenNamed() {
    std::string pattern = (target_.parent_path() / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
    fd_ = Descriptor(::mkstemp(pattern.data()));
    if (fd_.get() < 0) Fail(errno);
    temporary_ = std::move(pattern);
  }

  void LinkUnderTemporaryName() {
    const std::string own_path = std::string(kOwnDescriptors) + "/" + std::to_string(fd_.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = (target_.parent_path() / (kTemporaryPrefix + TemporarySuffix())).string();
      if (::linkat(AT_FDCWD, own_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = std::move(name);
        return;
      }
      if (errno != EEXIST) Fail(errno);
    }
    Fail(EEXIST);
  }

  static constexpr const char* kOwnDescriptors = "/proc/self/fd";

  fs::path target_;
  mode_t mode_ = 0;
  Descriptor fd_;
  off_t size_ = 0;
  // The name the file has while it is not yet in its place; empty while it has none.
  std::string temporary_;
};

void ReplaceFile(const fs::path& target, std::span<const std::span<const std::uint8_t>> pieces, FileKind kind,
                 Durability durability) {
  Replacement replacement(target, kind);
  replacement.Write(pieces);
  replacement.Commit(durability);
}

// A scratch file that is already there with the same length: its blocks are allocated, so writing over
// them in place cannot run out of space, and it costs a tenth of a new file. False when the file is not
// such a file (then it is written anew).
bool OverwriteInPlace(const fs::path& target, std::span<const std::span<const std::uint8_t>> pieces,
                      std::size_t total_bytes) {
  // Not waiting at the opening: a FIFO under the name would block it.
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::size_t>(status.st_size) != total_bytes) {
    return false;
  }
  if (const int failure = WriteAll(fd.get(), pieces, 0)) ThrowFor(failure, target, Missing::PathNotFound);
  if (const int failure = fd.Close()) ThrowFor(failure, target, Missing::PathNotFound);
  return true;
}

void CreateEmptyFile(const fs::path& path) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) ThrowFor(errno, path, Missing::PathNotFound);
  if (const int failure = fd.Close()) ThrowFor(failure, path, Missing::PathNotFound);
}

// Puts a copy of the file in the target's place, for a rename the file system cannot do in one step.
void CopyOver(const fs::path& source, const fs::path& target) {
  const std::optional<ReadableFile> file = OpenExisting(source);
  if (!file) ThrowFor(ENOENT, source, Missing::FileNotFound);
  Replacement replacement(target, FileKind::User);
  replacement.CopyRest(file->fd.get(), static_cast<off_t>(file->length));
  replacement.Commit(Durability::Synced);
}

// Whether the file system reports a failed write at the write itself: local ones do. A network file system
// may report a full disk only when the file is closed, so a file there is closed after every save.
bool ReportsFailuresAtTheWrite(const struct statfs& file_system) {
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

bool IsPlainName(std::string_view name) {
  return name.find_first_of("/\\") == std::string_view::npos;
}

std::string FormatItem(const Item& item) {
  // One overload for each alternative of Item; a new alternative without one does not compile.
  struct Formatter {
    std::string operator()(std::string_view text) const { return std::string(text); }
    std::string operator()(Integer number) const { return FormatInteger(number.value); }
    std::string operator()(Single number) const { return FormatReal(number.value); }
  };
  return std::visit(Formatter{}, item);
}

[[noreturn]] void ThrowMisuse() {
  throw BasicError{error::kIllegalFunctionCall};
}

}  // namespace

// Tells of every change to the names that files held open are found by, as the system makes it: an entry
// of the directory created, deleted, renamed over or away, given other permissions or owner, or written by
// another program; and the directory, or one on its path, moved or deleted, or the directory given other
// permissions. Reading what changed is one system call when nothing did, against a look-up of the path.
class DosFiles::NameWatch {
 public:
  // Nothing where no file is to be held: on a file system that may report a failed write only at the
  // close, when the path is not the directory's own (relative, or through a link: the directories watched
  // would not be the ones the path goes through), or when the system gives no watch (the user's are used
  // up, say).
  static std::unique_ptr<NameWatch> Start(const fs::path& directory) {
    struct statfs file_system {};
    if (::statfs(directory.c_str(), &file_system) != 0 || !ReportsFailuresAtTheWrite(file_system))
      return nullptr;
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
    return std::unique_ptr<NameWatch>(new NameWatch(std::move(fd), directory_watch));
  }

  struct Changes {
    // Entries of the directory, by name.
    std::vector<std::string> names;
    // The directory, or the path to it (or changes were lost): nothing found by it is known any more.
    bool path = false;
  };

  // What changed since the last call.
  Changes Read() {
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
  NameWatch(Descriptor fd, int directory_watch) : fd_(std::move(fd)), directory_watch_(directory_watch) {}

  Descriptor fd_;
  int directory_watch_ = -1;
  alignas(inotify_event) std::array<char, 4096> events_{};
};

// The one open file: its bytes are worked on here and replace the file at CloseFile.
struct DosFiles::OpenFile {
  // Set at opening and checked by each read or write: a call of the wrong kind is error 5.
  enum class Mode { Records, Bytes, Text };

  Mode mode = Mode::Records;
  fs::path target;
  // The first bytes of the file (as many as its format can use), and then what is written.
  std::vector<std::uint8_t> bytes;
  // The whole file as it was opened: its length, and the file itself, from which a replacement takes the
  // bytes past those read.
  std::uint64_t length = 0;
  // Kept open until CloseFile copies the tail from it; not set when the file was just created or
  // is a text file.
  Descriptor source;
  std::size_t read_position = 0;
  // While this is false, CloseFile leaves the disk alone.
  bool written = false;
  // A text file is written under its temporary name from the start, so a name that cannot be written is
  // reported by OpenTextFile itself.
  std::unique_ptr<Replacement> replacement;
};

// A scratch file held open since its first save under `name`, which finds it at `path`.
struct DosFiles::HeldFile {
  std::string name;
  fs::path path;
  Descriptor fd;
  // The data length of its last save.
  std::size_t length = 0;
};

DosFiles::DosFiles(std::filesystem::path directory, FileNames names)
    : directory_(std::move(directory)), names_(names) {}

// Defined here because destroying open_ needs the complete OpenFile.
DosFiles::~DosFiles() = default;

std::optional<fs::path> DosFiles::Find(std::string_view name) const {
  if (names_ == FileNames::Dos) return ResolveInDirectory(directory_, name);
  // A path the system cannot even hold is refused as DOS refused a bad name.
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  return directory_ / fs::path(std::string(name));
}

std::filesystem::path DosFiles::Resolve(std::string_view name) const {
  std::optional<fs::path> path = Find(name);
  if (!path) throw BasicError{error::kBadFileName};
  return *path;
}

bool DosFiles::Exists(std::string_view name) const {
  const std::optional<fs::path> path = Find(name);
  return path && EntryExists(*path);
}

void DosFiles::SaveImageFile(std::string_view name, std::span<const std::uint8_t> buffer, std::size_t length,
                             FileKind kind) {
  if (length > buffer.size() || length > 0xFFFF) ThrowMisuse();
  const std::array<std::uint8_t, kBsvHeaderBytes> header =
      EncodeBsvHeader(static_cast<std::uint16_t>(length));
  const std::array<std::span<const std::uint8_t>, 2> pieces{std::span<const std::uint8_t>(header),
                                                            buffer.first(length)};
  if (kind == FileKind::Scratch) {
    SaveScratchFile(name, pieces, length);
    return;
  }
  ReplaceFile(Resolve(name), pieces, kind, Durability::Synced);
}

void DosFiles::SaveScratchFile(std::string_view name, std::span<const std::span<const std::uint8_t>> pieces,
                               std::size_t length) {
  const std::size_t file_bytes = kBsvHeaderBytes + length;
  if (HeldFile* held = Held(name)) {
    if (held->length == length) {
      if (const int failure = WriteAll(held->fd.get(), pieces, 0)) DropAndThrow(*held, failure);
      return;
    }
    Drop(*held);  // another length: written anew
  }
  const fs::path target = Resolve(name);
  if (!OverwriteInPlace(target, pieces, file_bytes)) {
    ReplaceFile(target, pieces, FileKind::Scratch, Durability::PageCache);
  }
  Hold(name, target, length);
}

void DosFiles::LoadImageFile(std::string_view name, std::span<std::uint8_t> buffer) {
  if (HeldFile* held = Held(name)) {
    if (LoadHeldFile(*held, buffer)) return;
    Drop(*held);
  }
  const fs::path target = Resolve(name);
  const std::optional<ReadableFile> file = OpenExisting(target);
  if (!file) ThrowFor(ENOENT, target, Missing::FileNotFound);
  // The header first, then only the data it says, and only when the buffer holds that much.
  image_bytes_.resize(kBsvHeaderBytes + buffer.size());
  const std::span<std::uint8_t> bytes(image_bytes_);
  ssize_t got = ReadUpTo(file->fd.get(), bytes.first(kBsvHeaderBytes));
  if (got == static_cast<ssize_t>(kBsvHeaderBytes)) {
    const std::size_t used = BsvBytesUsed(*DecodeBsvHeader(bytes), buffer.size());
    const ssize_t data = ReadUpTo(file->fd.get(), bytes.subspan(kBsvHeaderBytes, used - kBsvHeaderBytes));
    got = data < 0 ? data : got + data;
  }
  if (got < 0) ThrowFor(static_cast<int>(-got), target, Missing::FileNotFound);
  switch (LoadBsv(bytes.first(static_cast<std::size_t>(got)), buffer)) {
    case BsvLoad::Loaded:
      return;
    case BsvLoad::ShortFile:
      throw BasicError{error::kBadFileMode};
    case BsvLoad::LongerThanBuffer:
      ThrowMisuse();
  }
}

// A held file as its last save left it is read in one call, header and data together, straight into the
// buffer. False when it is not so (or no longer the file held): the file is then read as any other.
bool DosFiles::LoadHeldFile(HeldFile& held, std::span<std::uint8_t> buffer) {
  const std::size_t file_bytes = kBsvHeaderBytes + held.length;
  if (held.length > buffer.size()) return false;
  std::array<std::uint8_t, kBsvHeaderBytes> header{};
  const std::array<std::span<std::uint8_t>, 2> pieces{std::span<std::uint8_t>(header),
                                                      buffer.first(held.length)};
  const ssize_t got = ReadAllAt(held.fd.get(), pieces, 0);
  if (got < 0) DropAndThrow(held, static_cast<int>(-got));
  return static_cast<std::size_t>(got) == file_bytes && DecodeBsvHeader(header)->length == held.length;
}

// The file held under the name, once what changed behind the program's back since the last use is known.
DosFiles::HeldFile* DosFiles::Held(std::string_view name) {
  if (held_.empty()) return nullptr;
  TakeChanges();
  const auto found =
      std::find_if(held_.begin(), held_.end(), [&](const HeldFile& held) { return held.name == name; });
  return found == held_.end() ? nullptr : &*found;
}

// Holds the file just saved open, when its name is a plain one that finds it exactly so (a name found
// in another case, or through directories, is looked up again at every use) and its file system reports a
// failed write at the write. The save is done either way.
void DosFiles::Hold(std::string_view name, const fs::path& path, std::size_t length) {
  if (!holding_ || !IsPlainName(name) || path != directory_ / fs::path(std::string(name))) return;
  if (!watch_) {
    watch_ = NameWatch::Start(directory_);
    if (!watch_) {
      holding_ = false;
      return;
    }
  }
  // What changed until now (this save's own rename among it) is taken before the file is opened, so the
  // file held is the one the name finds after it, and every later change is still to be read.
  TakeChanges();
  if (!holding_) return;
  Descriptor fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  struct statfs file_system {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      ::fstatfs(fd.get(), &file_system) != 0 || !ReportsFailuresAtTheWrite(file_system)) {
    return;
  }
  held_.push_back(HeldFile{std::string(name), path, std::move(fd), length});
}

// A held file whose name changed is dropped; when the directory or its path changed, or changes were lost,
// every one is, and no file is held again.
void DosFiles::TakeChanges() {
  const NameWatch::Changes changes = watch_->Read();
  if (changes.path) {
    held_.clear();
    watch_.reset();
    holding_ = false;
    return;
  }
  for (const std::string& name : changes.names) {
    std::erase_if(held_, [&](const HeldFile& held) { return held.name == name; });
  }
}

void DosFiles::DropAndThrow(HeldFile& held, int errno_value) {
  const fs::path path = held.path;
  Drop(held);
  ThrowFor(errno_value, path, Missing::PathNotFound);
}

void DosFiles::Drop(const HeldFile& held) {
  held_.erase(held_.begin() + (&held - held_.data()));
}

void DosFiles::Drop(const fs::path& path) {
  std::erase_if(held_, [&](const HeldFile& held) { return held.path == path; });
}

void DosFiles::OpenForReading(std::string_view name, OpenMode mode, std::size_t readable_bytes) {
  open_.reset();
  auto file = std::make_unique<OpenFile>();
  file->mode = mode == OpenMode::Records ? OpenFile::Mode::Records : OpenFile::Mode::Bytes;
  file->target = Resolve(name);
  if (std::optional<ReadableFile> existing = OpenExisting(file->target)) {
    file->bytes = ReadFirstBytes(*existing, readable_bytes, file->target);
    file->length = existing->length;
    file->source = std::move(existing->fd);
  } else {
    CreateEmptyFile(file->target);
  }
  open_ = std::move(file);
}

void DosFiles::OpenRecordFile(std::string_view name) {
  OpenForReading(name, OpenMode::Records, kRecordFileBytes);
}

void DosFiles::OpenByteFile(std::string_view name, std::size_t readable_bytes) {
  OpenForReading(name, OpenMode::Bytes, readable_bytes);
}

std::int32_t DosFiles::ReadRecordValue(int record_number) {
  if (!open_ || open_->mode != OpenFile::Mode::Records || record_number < 1 || record_number > kRecords) {
    ThrowMisuse();
  }
  // Records are numbered from 1 for callers and from 0 in the format: record 256 is index 255.
  return PalRecordValue(open_->bytes, static_cast<std::size_t>(record_number - 1));
}

void DosFiles::WriteRecordValue(int record_number, std::int32_t value) {
  if (!open_ || open_->mode != OpenFile::Mode::Records || record_number < 1 || record_number > kRecords) {
    ThrowMisuse();
  }
  std::vector<std::uint8_t>& bytes = open_->bytes;
  const std::size_t offset = static_cast<std::size_t>(record_number - 1) * kRecordBytes;
  // Writing record 3 of an empty file grows bytes to 2 * kRecordBytes + 4, and records 1 and 2
  // then read as 0.
  if (bytes.size() < offset + kRecordValueBytes) bytes.resize(offset + kRecordValueBytes, 0);
  WriteLe32(bytes, offset, static_cast<std::uint32_t>(value));
  open_->written = true;
}

std::int64_t DosFiles::FileLength() const {
  if (!open_) ThrowMisuse();
  // Either can be larger: a 5000-byte file opened with 100 readable bytes gives 5000, and an empty
  // one gives 4 once record 1 is written.
  return static_cast<std::int64_t>(std::max<std::uint64_t>(open_->length, open_->bytes.size()));
}

std::uint8_t DosFiles::ReadByte() {
  if (!open_ || open_->mode != OpenFile::Mode::Bytes) ThrowMisuse();
  // Past the bytes read at opening, which may be fewer than the file has, the result is 0 and the
  // position stays.
  if (open_->read_position >= open_->bytes.size()) return 0;
  return open_->bytes[open_->read_position++];
}

void DosFiles::OpenTextFile(std::string_view name) {
  open_.reset();
  auto file = std::make_unique<OpenFile>();
  file->mode = OpenFile::Mode::Text;
  file->target = Resolve(name);
  file->replacement = std::make_unique<Replacement>(file->target, FileKind::User);
  file->written = true;  // even with nothing printed, closing leaves an empty file
  open_ = std::move(file);
}

// Text only gathers in memory until CloseFile. Printing "A" with LineEnd::End adds 65, 13, 10.
void DosFiles::PrintToFile(const Item& item, LineEnd ending) {
  if (!open_ || open_->mode != OpenFile::Mode::Text) ThrowMisuse();
  const std::string text = FormatItem(item);
  std::vector<std::uint8_t>& bytes = open_->bytes;
  bytes.insert(bytes.end(), text.begin(), text.end());
  if (ending == LineEnd::End) bytes.insert(bytes.end(), {13, 10});
}

void DosFiles::CloseFile() {
  // Whatever happens below, the file is no longer open.
  const std::unique_ptr<OpenFile> file = std::move(open_);
  if (!file || !file->written) return;
  if (!file->replacement) file->replacement = std::make_unique<Replacement>(file->target, FileKind::User);
  const std::array<std::span<const std::uint8_t>, 1> pieces{std::span<const std::uint8_t>(file->bytes)};
  file->replacement->Write(pieces);
  // A record file is never shortened: what lies past the bytes it read is kept.
  if (file->source.get() >= 0) {
    file->replacement->CopyRest(file->source.get(), static_cast<off_t>(file->length));
  }
  file->replacement->Commit(Durability::Synced);
}

std::vector<std::uint8_t> DosFiles::ReadFileBytes(std::string_view name, std::size_t max_bytes) {
  const fs::path target = Resolve(name);
  const std::optional<ReadableFile> file = OpenExisting(target);
  if (!file) ThrowFor(ENOENT, target, Missing::FileNotFound);
  return ReadFirstBytes(*file, max_bytes, target);
}

void DosFiles::WriteFileBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
  const std::array<std::span<const std::uint8_t>, 1> pieces{bytes};
  ReplaceFile(Resolve(name), pieces, FileKind::User, Durability::Synced);
}

void DosFiles::DeleteFile(std::string_view name) {
  const fs::path target = Resolve(name);
  Drop(target);
  if (::unlink(target.c_str()) != 0) ThrowFor(errno, target, Missing::FileNotFound);
}

void DosFiles::RenameFile(std::string_view old_name, std::string_view new_name) {
  const fs::path source = Resolve(old_name);
  const fs::path target = Resolve(new_name);
  Drop(source);
  Drop(target);
  struct stat status {};
  if (::stat(source.c_str(), &status) != 0) ThrowFor(errno, source, Missing::FileNotFound);
  if (!S_ISREG(status.st_mode)) throw BasicError{error::kPathFileAccessError};
  // The file takes the place, and so the permissions, of the one it replaces.
  if (::chmod(source.c_str(), ModeForReplacing(target, FileKind::User)) != 0) {
    ThrowFor(errno, source, Missing::FileNotFound);
  }
  if (::rename(source.c_str(), target.c_str()) == 0) {
    SyncDirectory(target.parent_path());
    return;
  }
  if (errno != EXDEV) ThrowFor(errno, target, Missing::PathNotFound);
  CopyOver(source, target);
  // The target holds the content now; a file left under the old name as well loses nothing.
  ::unlink(source.c_str());
}

void DosFiles::DeleteScratchFile(std::string_view name) {
  const std::optional<fs::path> path = Find(name);
  if (!path) return;
  Drop(*path);
  ::unlink(path->c_str());
}

void DosFiles::RemoveStaleTemporaries() {
  std::error_code error;
  fs::directory_iterator entries(directory_, error);
  if (error) return;
  const auto stale_before = std::chrono::system_clock::now() - kStaleTemporaryAge;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!IsTemporaryName(name)) continue;
    struct stat status {};
    if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
      continue;
    }
    if (std::chrono::system_clock::from_time_t(status.st_mtime) < stale_before)
      ::unlink(entry.path().c_str());
  }
}

}  // namespace tintor
