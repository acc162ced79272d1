#include "dosfs/file_replacement.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "dosfs/basic_error.h"
#include "dosfs/dos_names.h"
#include "dosfs/file_parts.h"

namespace tintor {

namespace {

// A file being written that has a name has this one and six letters or digits, in the directory of the file
// it will replace.
constexpr const char* kTemporaryPrefix = ".tintor-";
// A temporary file older than this belongs to no save under way: a save names its file only when the
// file is complete, and renames it at once.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(1);

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Read-only as DOS saw it: the user may not write the file, or nobody may (which also holds for root,
// whom the permissions do not stop).
bool IsReadOnly(const Place& place, const struct stat& status) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         ::faccessat(place.directory(), place.entry(), W_OK, AT_EACCESS) != 0;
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

// Holds back every signal that can be held back while it lives; what comes meanwhile is delivered after.
class SignalsHeldBack {
 public:
  SignalsHeldBack() {
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t before_{};
};

// The file that stands under the name, open for as long as the descriptor lives (nothing when none can
// be opened): a file renamed over keeps its blocks until then.
Descriptor HoldOpen(const Place& place) {
  return Descriptor(
      ::openat(place.directory(), place.entry(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

Replacement::Replacement(Place target, FileKind kind)
    : target_(std::move(target)), mode_(ModeForReplacing(target_, kind)) {
  UnnamedFile unnamed = OpenUnnamedFile(target_.directory());
  if (unnamed.failure != 0) Fail(unnamed.failure);
  if (unnamed.file) {
    fd_ = std::move(*unnamed.file);
  } else {
    OpenNamed();
  }
}

Replacement::~Replacement() {
  if (!temporary_.empty()) ::unlinkat(target_.directory(), temporary_.c_str(), 0);
}

void Replacement::Write(std::span<const std::span<const std::uint8_t>> pieces) {
  if (const int failure = WriteAll(fd_.get(), pieces, size_)) Fail(failure);
  for (const std::span<const std::uint8_t> piece : pieces) size_ += static_cast<off_t>(piece.size());
}

void Replacement::CopyRest(int source, off_t end) {
  if (end <= size_) return;
  if (const int failure = CopyRange(source, fd_.get(), size_, end)) Fail(failure);
  size_ = end;
}

void Replacement::Prepare(Durability durability) {
  if (::fchmod(fd_.get(), mode_) != 0) Fail(errno);
  if (durability == Durability::Synced && ::fsync(fd_.get()) != 0) Fail(errno);
}

void Replacement::Name() {
  for (int attempt = 1; temporary_.empty(); ++attempt) {
    std::string name = kTemporaryPrefix + TemporarySuffix();
    const int failure = NameUnnamedFile(fd_.get(), target_.directory(), name);
    if (failure == 0) {
      temporary_ = std::move(name);
    } else if (failure != EEXIST || attempt == 100) {
      Fail(failure);
    }
  }
  if (const int failure = fd_.Close()) Fail(failure);
}

void Replacement::PutInPlace() {
  if (::renameat(target_.directory(), temporary_.c_str(), target_.directory(), target_.entry()) != 0) {
    Fail(errno);
  }
  temporary_.clear();
}

void Replacement::Commit(Durability durability) {
  Prepare(durability);
  Name();
  PutInPlace();
  if (durability == Durability::Synced) {
    SyncDirectory(target_.directory());
    if (const int failure = KeepDirectoryChanges(target_.directory(), target_.entry_name())) Fail(failure);
  }
}

void Replacement::Fail(int errno_value) const {
  ThrowFor(errno_value, target_, Missing::PathNotFound);
}

void Replacement::OpenNamed() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = kTemporaryPrefix + TemporarySuffix();
    fd_ =
        Descriptor(::openat(target_.directory(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd_.get() >= 0) {
      temporary_ = std::move(name);
      return;
    }
    if (errno != EEXIST) Fail(errno);
  }
  Fail(EEXIST);
}

void Replacements::Add(std::unique_ptr<Replacement> replacement, std::string name, Durability durability) {
  replacement->Prepare(durability);
  pending_.push_back(Pending{std::move(replacement), std::move(name), durability});
}

void Replacements::PutInPlace() {
  // Named before the first rename, so that the window between the first rename and the last holds the
  // renames alone.
  for (Pending& file : pending_) {
    try {
      file.replacement->Name();
    } catch (const BasicError& error) {
      throw ReplacementFailure{file.name, error};
    }
  }
  // The old files are freed only once the last rename is done: freeing the blocks of a replaced file
  // in its rename takes a tenth of a millisecond on ext4, ten times the rename itself.
  std::vector<Descriptor> old_files;
  for (const Pending& file : pending_) old_files.push_back(HoldOpen(file.replacement->target()));
  {
    const SignalsHeldBack held_back;
    for (Pending& file : pending_) {
      try {
        file.replacement->PutInPlace();
      } catch (const BasicError& error) {
        throw ReplacementFailure{file.name, error};
      }
    }
  }
  for (const Pending& file : pending_) {
    if (file.durability != Durability::Synced) continue;
    const Place& target = file.replacement->target();
    SyncDirectory(target.directory());
    if (const int failure = KeepDirectoryChanges(target.directory(), target.entry_name())) {
      throw ReplacementFailure{file.name, BasicError{ErrorNumberFor(failure, target, Missing::PathNotFound)}};
    }
  }
  pending_.clear();
}

void ReplaceFile(Place target, std::span<const std::span<const std::uint8_t>> pieces, FileKind kind,
                 Durability durability) {
  Replacement replacement(std::move(target), kind);
  replacement.Write(pieces);
  replacement.Commit(durability);
}

bool OverwriteInPlace(const Place& target, std::span<const std::span<const std::uint8_t>> pieces,
                      std::size_t total_bytes) {
  // Not waiting at the opening (a FIFO under the name would block it), and never through a link.
  Descriptor fd(::openat(target.directory(), target.entry(),
                         O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return false;
  // A file with another name as well is another file's content too.
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
      static_cast<std::size_t>(status.st_size) != total_bytes) {
    return false;
  }
  if (const int failure = WriteAll(fd.get(), pieces, 0)) ThrowFor(failure, target, Missing::PathNotFound);
  if (const int failure = fd.Close()) ThrowFor(failure, target, Missing::PathNotFound);
  return true;
}

mode_t ModeForReplacing(const Place& target, FileKind kind) {
  struct stat status {};
  if (::fstatat(target.directory(), target.entry(), &status, 0) != 0) {
    // Nothing there yet (a missing directory is reported when the file is created).
    if (errno == ENOENT) return 0666 & ~CurrentUmask();
    ThrowFor(errno, target, Missing::PathNotFound);
  }
  if (!S_ISREG(status.st_mode)) throw BasicError{error::kPathFileAccessError};
  if (kind == FileKind::User && IsReadOnly(target, status)) throw BasicError{error::kPathFileAccessError};
  return status.st_mode & 07777;
}

Standing StandingOf(const Place& target) {
  struct stat status {};
  if (::fstatat(target.directory(), target.entry(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Standing::Nothing : Standing::Unknown;
  }
  if (S_ISLNK(status.st_mode)) return Standing::Link;
  if (S_ISDIR(status.st_mode)) return Standing::Directory;
  if (S_ISFIFO(status.st_mode)) return Standing::Fifo;
  if (!S_ISREG(status.st_mode)) return Standing::Special;
  return IsReadOnly(target, status) ? Standing::ReadOnlyFile : Standing::File;
}

void CopyOver(const Place& source, Place target) {
  const std::optional<ReadableFile> file = OpenExisting(source);
  if (!file) ThrowFor(ENOENT, source, Missing::FileNotFound);
  Replacement replacement(std::move(target), FileKind::User);
  replacement.CopyRest(file->fd.get(), static_cast<off_t>(file->length));
  replacement.Commit(Durability::Synced);
}

void SyncDirectory(int directory) {
  ::fsync(directory);
}

void RemoveStaleTemporaries(int directory) {
  const auto stale_before = std::chrono::system_clock::now() - kStaleTemporaryAge;
  for (const std::string& name : EntriesOf(directory)) {
    if (!IsTemporaryName(name)) continue;
    struct stat status {};
    if (::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
      continue;
    }
    if (std::chrono::system_clock::from_time_t(status.st_mtime) < stale_before) {
      ::unlinkat(directory, name.c_str(), 0);
    }
  }
}

}  // namespace tintor
