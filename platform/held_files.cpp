#include "platform/held_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "format/bsv_format.h"
#include "platform/dos_names.h"

namespace tintor {

namespace fs = std::filesystem;

HeldFile* HeldScratchFiles::Find(std::string_view name) {
  if (held_.empty()) return nullptr;
  TakeChanges();
  const auto found =
      std::find_if(held_.begin(), held_.end(), [&](const HeldFile& held) { return held.name == name; });
  return found == held_.end() ? nullptr : &*found;
}

void HeldScratchFiles::Hold(std::string_view name, const fs::path& path, std::size_t length) {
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
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      !ReportsFailuresAtTheWrite(fd.get())) {
    return;
  }
  held_.push_back(HeldFile{std::string(name), path, std::move(fd), length});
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

// A held file whose name changed is dropped; when the directory or its path changed, or changes were lost,
// every one is, and no file is held again.
void HeldScratchFiles::TakeChanges() {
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

void HeldScratchFiles::DropAndThrow(HeldFile& held, int errno_value) {
  const fs::path path = held.path;
  Drop(held);
  ThrowFor(errno_value, path, Missing::PathNotFound);
}

void HeldScratchFiles::Drop(const HeldFile& held) {
  held_.erase(held_.begin() + (&held - held_.data()));
}

void HeldScratchFiles::Drop(const fs::path& path) {
  std::erase_if(held_, [&](const HeldFile& held) { return held.path == path; });
}

}  // namespace tintor
