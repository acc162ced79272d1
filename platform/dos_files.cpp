#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "format/bsv_format.h"
#include "format/little_endian.h"
#include "platform/basic_error.h"
#include "platform/number_format.h"

namespace tintor {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecordBytes = 128;
constexpr std::size_t kRecordValueBytes = 4;
// The longest name a Linux file system takes for one path component.
constexpr std::size_t kMaxComponentBytes = 255;
// Files being written live under this name, in the directory of the file they will replace.
constexpr const char* kTemporaryTemplate = ".tintor-XXXXXX";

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
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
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

// Writes every byte of the pieces at the offset; 0 or the errno of the failure.
int WriteAll(int fd, std::span<const std::span<const std::uint8_t>> pieces, off_t offset) {
  std::vector<iovec> vectors;
  for (const std::span<const std::uint8_t> piece : pieces) {
    if (!piece.empty()) vectors.push_back(iovec{const_cast<std::uint8_t*>(piece.data()), piece.size()});
  }
  std::size_t first = 0;
  while (first < vectors.size()) {
    const ssize_t written = ::pwritev(fd, &vectors[first], static_cast<int>(vectors.size() - first), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    offset += written;
    auto remaining = static_cast<std::size_t>(written);
    while (first < vectors.size() && remaining >= vectors[first].iov_len)
      remaining -= vectors[first++].iov_len;
    if (first < vectors.size()) {
      vectors[first].iov_base = static_cast<std::uint8_t*>(vectors[first].iov_base) + remaining;
      vectors[first].iov_len -= remaining;
    }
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

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The permissions a replacement gets: those of the file it replaces, or those of a newly created file.
mode_t ReplacementMode(const fs::path& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 07777;
  return 0666 & ~CurrentUmask();
}

enum class Durability { Synced, PageCache };

// A file being written under a temporary name beside the file it will replace. Removed unless committed.
class Replacement {
 public:
  explicit Replacement(fs::path target)
      : target_(std::move(target)),
        temporary_((target_.parent_path() / kTemporaryTemplate).string()),
        fd_(::mkstemp(temporary_.data())) {
    if (fd_.get() < 0) {
      const int failure = errno;
      temporary_.clear();
      ThrowFor(failure, target_, Missing::PathNotFound);
    }
  }
  ~Replacement() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  void Write(std::span<const std::span<const std::uint8_t>> pieces) {
    if (const int failure = WriteAll(fd_.get(), pieces, 0)) Fail(failure);
  }

  // Puts the complete file in the place of the old one.
  void Commit(Durability durability) {
    if (::fchmod(fd_.get(), ReplacementMode(target_)) != 0) Fail(errno);
    if (durability == Durability::Synced && ::fsync(fd_.get()) != 0) Fail(errno);
    if (const int failure = fd_.Close()) Fail(failure);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
    temporary_.clear();
    if (durability == Durability::Synced) SyncDirectory();
  }

 private:
  [[noreturn]] void Fail(int errno_value) { ThrowFor(errno_value, target_, Missing::PathNotFound); }

  // Makes the rename itself durable. The new file is in place whatever this reports, so a failure here
  // is not the save's failure.
  void SyncDirectory() {
    Descriptor directory(::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
  }

  fs::path target_;
  std::string temporary_;
  Descriptor fd_;
};

void ReplaceFile(const fs::path& target, std::span<const std::span<const std::uint8_t>> pieces,
                 Durability durability) {
  Replacement replacement(target);
  replacement.Write(pieces);
  replacement.Commit(durability);
}

// A scratch file that is already there with the same length: its blocks are allocated, so writing over
// them in place cannot run out of space, and it costs a tenth of a new file. False when the file is not
// such a file (then it is written anew).
bool OverwriteInPlace(const fs::path& target, std::span<const std::span<const std::uint8_t>> pieces,
                      std::size_t total_bytes) {
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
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

// The whole content of an existing file, or nothing when there is no file of that name.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const fs::path& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowFor(errno, path, Missing::PathNotFound);
  }
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const ssize_t got = ReadUpTo(fd.get(), chunk);
    if (got < 0) ThrowFor(static_cast<int>(-got), path, Missing::PathNotFound);
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    if (static_cast<std::size_t>(got) < chunk.size()) return bytes;
  }
}

void CreateEmptyFile(const fs::path& path) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) ThrowFor(errno, path, Missing::PathNotFound);
  if (const int failure = fd.Close()) ThrowFor(failure, path, Missing::PathNotFound);
}

std::string FormatItem(const Item& item) {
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

// The one open file: its bytes are worked on here and replace the file at CloseFile.
struct DosFiles::OpenFile {
  enum class Mode { Records, Bytes, Text };

  Mode mode = Mode::Records;
  fs::path target;
  std::vector<std::uint8_t> bytes;
  std::size_t read_position = 0;
  bool written = false;
  // A text file is written under its temporary name from the start, so a name that cannot be written is
  // reported by OpenTextFile itself.
  std::unique_ptr<Replacement> replacement;
};

DosFiles::DosFiles(std::filesystem::path directory, FileNames names)
    : directory_(std::move(directory)), names_(names) {}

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
  const fs::path target = Resolve(name);
  const std::array<std::uint8_t, kBsvHeaderBytes> header =
      EncodeBsvHeader(static_cast<std::uint16_t>(length));
  const std::array<std::span<const std::uint8_t>, 2> pieces{std::span<const std::uint8_t>(header),
                                                            buffer.first(length)};
  if (kind == FileKind::Scratch) {
    if (!OverwriteInPlace(target, pieces, kBsvHeaderBytes + length)) {
      ReplaceFile(target, pieces, Durability::PageCache);
    }
    return;
  }
  ReplaceFile(target, pieces, Durability::Synced);
}

void DosFiles::LoadImageFile(std::string_view name, std::span<std::uint8_t> buffer) {
  const fs::path target = Resolve(name);
  Descriptor fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowFor(errno, target, Missing::FileNotFound);
  std::array<std::uint8_t, kBsvHeaderBytes> header_bytes{};
  const ssize_t header_read = ReadUpTo(fd.get(), header_bytes);
  if (header_read < 0) ThrowFor(static_cast<int>(-header_read), target, Missing::FileNotFound);
  const std::optional<BsvHeader> header = DecodeBsvHeader(
      std::span<const std::uint8_t>(header_bytes).first(static_cast<std::size_t>(header_read)));
  if (!header) throw BasicError{error::kBadFileMode};
  // A foreign file may say more than the buffer holds; it is refused before a byte lands in the buffer.
  if (header->length > buffer.size()) ThrowMisuse();
  const ssize_t data_read = ReadUpTo(fd.get(), buffer.first(header->length));
  if (data_read < 0) ThrowFor(static_cast<int>(-data_read), target, Missing::FileNotFound);
  if (static_cast<std::size_t>(data_read) < header->length) throw BasicError{error::kBadFileMode};
}

void DosFiles::OpenRecordFile(std::string_view name) {
  open_.reset();
  auto file = std::make_unique<OpenFile>();
  file->mode = OpenFile::Mode::Records;
  file->target = Resolve(name);
  if (std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file->target)) {
    file->bytes = std::move(*bytes);
  } else {
    CreateEmptyFile(file->target);
  }
  open_ = std::move(file);
}

void DosFiles::OpenByteFile(std::string_view name) {
  OpenRecordFile(name);
  open_->mode = OpenFile::Mode::Bytes;
}

std::int32_t DosFiles::ReadRecordValue(int record_number) {
  if (!open_ || open_->mode != OpenFile::Mode::Records || record_number < 1) ThrowMisuse();
  const std::vector<std::uint8_t>& bytes = open_->bytes;
  const std::size_t offset = static_cast<std::size_t>(record_number - 1) * kRecordBytes;
  std::array<std::uint8_t, kRecordValueBytes> value{};
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (offset + i < bytes.size()) value[i] = bytes[offset + i];
  }
  return static_cast<std::int32_t>(ReadLe32(value, 0));
}

void DosFiles::WriteRecordValue(int record_number, std::int32_t value) {
  if (!open_ || open_->mode != OpenFile::Mode::Records || record_number < 1) ThrowMisuse();
  std::vector<std::uint8_t>& bytes = open_->bytes;
  const std::size_t offset = static_cast<std::size_t>(record_number - 1) * kRecordBytes;
  if (bytes.size() < offset + kRecordValueBytes) bytes.resize(offset + kRecordValueBytes, 0);
  WriteLe32(bytes, offset, static_cast<std::uint32_t>(value));
  open_->written = true;
}

std::int64_t DosFiles::FileLength() const {
  if (!open_) ThrowMisuse();
  return static_cast<std::int64_t>(open_->bytes.size());
}

std::uint8_t DosFiles::ReadByte() {
  if (!open_ || open_->mode != OpenFile::Mode::Bytes) ThrowMisuse();
  if (open_->read_position >= open_->bytes.size()) return 0;
  return open_->bytes[open_->read_position++];
}

void DosFiles::OpenTextFile(std::string_view name) {
  open_.reset();
  auto file = std::make_unique<OpenFile>();
  file->mode = OpenFile::Mode::Text;
  file->target = Resolve(name);
  file->replacement = std::make_unique<Replacement>(file->target);
  file->written = true;  // even with nothing printed, closing leaves an empty file
  open_ = std::move(file);
}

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
  const std::array<std::span<const std::uint8_t>, 1> pieces{std::span<const std::uint8_t>(file->bytes)};
  if (file->replacement) {
    file->replacement->Write(pieces);
    file->replacement->Commit(Durability::Synced);
  } else {
    ReplaceFile(file->target, pieces, Durability::Synced);
  }
}

std::vector<std::uint8_t> DosFiles::ReadFileBytes(std::string_view name, std::size_t max_bytes) {
  const fs::path target = Resolve(name);
  // Non-blocking, so that opening a FIFO returns at once (and is then refused as no regular file).
  Descriptor fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) ThrowFor(errno, target, Missing::FileNotFound);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) ThrowFor(errno, target, Missing::FileNotFound);
  if (!S_ISREG(status.st_mode)) throw BasicError{error::kPathFileAccessError};
  const auto length = static_cast<std::uintmax_t>(status.st_size);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(length, max_bytes)));
  const ssize_t got = ReadUpTo(fd.get(), bytes);
  if (got < 0) ThrowFor(static_cast<int>(-got), target, Missing::FileNotFound);
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

void DosFiles::WriteFileBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
  const std::array<std::span<const std::uint8_t>, 1> pieces{bytes};
  ReplaceFile(Resolve(name), pieces, Durability::Synced);
}

void DosFiles::DeleteFile(std::string_view name) {
  const fs::path target = Resolve(name);
  if (::unlink(target.c_str()) != 0) ThrowFor(errno, target, Missing::FileNotFound);
}

void DosFiles::RenameFile(std::string_view old_name, std::string_view new_name) {
  const fs::path source = Resolve(old_name);
  const fs::path target = Resolve(new_name);
  if (!EntryExists(source)) ThrowFor(ENOENT, source, Missing::FileNotFound);
  if (::rename(source.c_str(), target.c_str()) != 0) ThrowFor(errno, target, Missing::PathNotFound);
}

}  // namespace tintor
