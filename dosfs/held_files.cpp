#include "dosfs/held_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "dosfs/dos_names.h"
#include "format/bsv_format.h"

namespace tintor {

namespace {

// A file a change event on its name covers: a regular file with this one name.
bool HasOneNameOnly(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

}  // namespace

HeldFile* HeldScratchFiles::Find(std::string_view name) {
  if (held_.empty()) return nullptr;
  TakeChanges();
  const auto found =
      std::find_if(held_.begin(), held_.end(), [&](const HeldFile& held) { return held.name == name; });
  return found == held_.end() ? nullptr : &*found;
}

void HeldScratchFiles::Hold(std::string_view name, const Place& place, std::size_t length) {
  if (!holding_ || !IsPlainName(name) || place.directory() != directory_ || place.entry_name() != name) {
    return;
  }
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
  Descriptor fd(::openat(directory_, place.entry(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return;
  // Watched before it is looked at, so that a name it gets after the look is told.
  const int watch = watch_->WatchFile(fd.get());
  if (watch < 0) return;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !HasOneNameOnly(status) || !ReportsFailuresAtTheWrite(fd.get())) {
    watch_->StopWatching(watch);
    return;
  }
  held_.push_back(HeldFile{std::string(name), std::move(fd), status.st_dev, status.st_ino, watch, length});
}

bool HeldScratchFiles::Load(HeldFile& held, std::span<std::uint8_t> buffer) {
  const std::size_t file_bytes = kBsvHeaderBytes + held.length;
  if (held.length > buffer.size()) return false;
  std::array<std::uint8_t, kBsvHeaderBytes> header{};
  const std::array<std::span<std::uint8_t>, 2> pieces{std::span<std::uint8_t>(header),
                                                      buffer.first(held.length)};
  const ssize_t got = ReadAllAt(held.fd.get(), pieces, 0);
  if (got < 0) DropAndThrow(held, static_cast<int>(-got));
  return static_cast<std::size_t>(got) == file_bytes && DecodeBsvHeader(header)->length == held.length;
}

// A held file whose name changed, or that got another name, is dropped; when changes were lost, or the
// directory itself changed, every one is, and no file is held again.
void HeldScratchFiles::TakeChanges() {
  const NameWatch::Changes changes = watch_->Read();
  if (changes.everything) {
    held_.clear();
    watch_.reset();
    holding_ = false;
    return;
  }
  Forget([&](const HeldFile& held) {
    return std::find(changes.names.begin(), changes.names.end(), held.name) != changes.names.end() ||
           std::find(changes.files.begin(), changes.files.end(), held.watch) != changes.files.end();
  });
}

template <typename Which>
void HeldScratchFiles::Forget(Which which) {
  std::erase_if(held_, [&](const HeldFile& held) {
    if (!which(held)) return false;
    watch_->StopWatching(held.watch);
    return true;
  });
}

void HeldScratchFiles::DropAndThrow(HeldFile& held, int errno_value) {
  const std::string name = held.name;
  Drop(held);
  ThrowFor(errno_value, Place(Descriptor(), directory_, name, name), Missing::PathNotFound);
}

void HeldScratchFiles::Drop(const HeldFile& held) {
  Forget([&](const HeldFile& other) { return &other == &held; });
}

void HeldScratchFiles::Drop(const Place& place) {
  struct stat status {};
  if (held_.empty() || ::fstatat(place.directory(), place.entry(), &status, AT_SYMLINK_NOFOLLOW) != 0) return;
  Forget([&](const HeldFile& held) { return held.device == status.st_dev && held.inode == status.st_ino; });
}

}  // namespace tintor
