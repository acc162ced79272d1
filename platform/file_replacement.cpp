/*
 * Replaces a file as a whole: the new bytes go into a temporary file in the target's directory,
 * and a rename then puts it under the target's name. A Replacement starts from an unnamed file, or
 * a named one where those are not to be had, gathers bytes through Write and CopyRest with size_
 * as the shared position, and touches the target only in Commit. Destroyed before that, it leaves
 * the target as it was. OverwriteInPlace is the other way, writing into the existing file when the
 * length stays the same.
 */
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/basic_error.h"
#include "platform/dos_names.h"
#include "platform/file_parts.h"

namespace tintor {

namespace {

namespace fs = std::filesystem;

// A file being written that has a name has this one and six letters or digits, in the directory of the file
// it will replace.
constexpr const char* kTemporaryPrefix = ".tintor-";
// A temporary file older than this belongs to no save under way: a save names its file only when the
// file is complete, and renames it at once.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(1);

mode_t CurrentUmask() {
  // The mask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Read-only as DOS saw it: the user may not write the file, or nobody may (which also holds for root,
// whom the permissions do not stop).
bool IsReadOnly(const fs::path& path, const struct stat& status) {
  // AT_EACCESS asks for the effective user, the one a later open would be judged by.
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// Six letters or digits, as mkstemp makes them, so that all the program's temporaries share one pattern.
std::string TemporarySuffix() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  // sizeof counts the terminating zero: 63 bytes, so the highest index is 61, the '9'.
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

}  // namespace

// The mode is settled before a file is opened, so a target that may not be replaced throws with
// nothing created.
Replacement::Replacement(fs::path target, FileKind kind)
    : target_(std::move(target)), mode_(ModeForReplacing(target_, kind)) {
  UnnamedFile unnamed = OpenUnnamedFile(target_.parent_path());
  // Neither a file nor a failure means that the file system has no unnamed files, and a named one
  // serves instead.
  if (unnamed.failure != 0) Fail(unnamed.failure);
  if (unnamed.file) {
    fd_ = std::move(*unnamed.file);
  } else {
    OpenNamed();
  }
}

Replacement::~Replacement() {
  // An unnamed file vanishes with its last descriptor; only one that has a name and was not
  // renamed needs removing.
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void Replacement::Write(std::span<const std::span<const std::uint8_t>> pieces) {
  if (const int failure = WriteAll(fd_.get(), pieces, size_)) Fail(failure);
  for (const std::span<const std::uint8_t> piece : pieces) size_ += static_cast<off_t>(piece.size());
}

// Bytes already written stand in for the source's first ones: after a Write of 7 bytes, an end of
// 100 asks for positions 7 to 99.
void Replacement::CopyRest(int source, off_t end) {
  if (end <= size_) return;
  if (const int failure = CopyRange(source, fd_.get(), size_, end)) Fail(failure);
  size_ = end;
}

void Replacement::Commit(Durability durability) {
  // Both kinds of temporary are created with mode 0600; fchmod sets the final mode exactly,
  // without the umask.
  if (::fchmod(fd_.get(), mode_) != 0) Fail(errno);
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (durability == Durability::Synced && ::fsync(fd_.get()) != 0) Fail(errno);
  if (temporary_.empty()) LinkUnderTemporaryName();
  // Some file systems report a failed write only at the close, so this comes while the old file
  // still stands.
  if (const int failure = fd_.Close()) Fail(failure);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
  // The name is gone after the rename, and the destructor must not unlink it.
  temporary_.clear();
  if (durability == Durability::Synced) {
    // The rename is a change to the directory, which needs its own sync to survive a crash. A
    // failure reported after this point finds the new file already in place.
    SyncDirectory(target_.parent_path());
    if (const int failure = KeepDirectoryChanges(target_.parent_path())) Fail(failure);
  }
}

void Replacement::Fail(int errno_value) const {
  ThrowFor(errno_value, target_, Missing::PathNotFound);
}

void Replacement::OpenNamed() {
  // mkstemp writes the chosen letters over the X's, hence a string of its own, kept as temporary_
  // only once the file exists.
  std::string pattern = (target_.parent_path() / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
  fd_ = Descriptor(::mkstemp(pattern.data()));
  if (fd_.get() < 0) Fail(errno);
  temporary_ = std::move(pattern);
}

// A link cannot take the place of an existing file, so the unnamed file gets a temporary name
// first and Commit renames that. A name already in use gives EEXIST and another is tried, up to
// 100 times; any other failure ends the search.
void Replacement::LinkUnderTemporaryName() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = (target_.parent_path() / (kTemporaryPrefix + TemporarySuffix())).string();
    const int failure = NameUnnamedFile(fd_.get(), name);
    if (failure == 0) {
      temporary_ = std::move(name);
      return;
    }
    if (failure != EEXIST) Fail(failure);
  }
  Fail(EEXIST);
}

void ReplaceFile(const fs::path& target, std::span<const std::span<const std::uint8_t>> pieces, FileKind kind,
                 Durability durability) {
  Replacement replacement(target, kind);
  replacement.Write(pieces);
  replacement.Commit(durability);
}

// False means that nothing was written, so the caller can still choose another way; a failure once
// writing has begun throws. The file is never truncated, which is why its size must equal
// total_bytes, the sum of the pieces.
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

// An existing file passes on its permission bits; a new one gets 0666 less the umask, so 0644
// under a umask of 022.
mode_t ModeForReplacing(const fs::path& target, FileKind kind) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) {
    // Nothing there yet (a missing directory is reported when the file is created).
    if (errno == ENOENT) return 0666 & ~CurrentUmask();
    ThrowFor(errno, target, Missing::PathNotFound);
  }
  if (!S_ISREG(status.st_mode)) throw BasicError{error::kPathFileAccessError};
  // Only user files are protected by being read-only; other kinds are replaced regardless.
  if (kind == FileKind::User && IsReadOnly(target, status)) throw BasicError{error::kPathFileAccessError};
  return status.st_mode & 07777;
}

void CopyOver(const fs::path& source, const fs::path& target) {
  // The source is opened first, so a missing one throws before a temporary is made.
  const std::optional<ReadableFile> file = OpenExisting(source);
  if (!file) ThrowFor(ENOENT, source, Missing::FileNotFound);
  Replacement replacement(target, FileKind::User);
  replacement.CopyRest(file->fd.get(), static_cast<off_t>(file->length));
  replacement.Commit(Durability::Synced);
}

// Best effort: a directory that cannot be opened or synced is passed over silently.
void SyncDirectory(const fs::path& directory) {
  Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

void RemoveStaleTemporaries(const fs::path& directory) {
  std::error_code error;
  fs::directory_iterator entries(directory, error);
  if (error) return;
  const auto stale_before = std::chrono::system_clock::now() - kStaleTemporaryAge;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!IsTemporaryName(name)) continue;
    struct stat status {};
    // lstat does not follow links, so only regular files of this user's own are removed, not what
    // a link with such a name points to.
    if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
      continue;
    }
    if (std::chrono::system_clock::from_time_t(status.st_mtime) < stale_before)
      ::unlink(entry.path().c_str());
  }
}

}  // namespace tintor
