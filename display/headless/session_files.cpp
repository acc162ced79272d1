#include "display/headless/session_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "display/backend.h"
#include "display/exit_signals.h"

namespace tintor {

namespace {

// How long a write that waits goes without looking for a request to exit.
constexpr int kExitCheckMilliseconds = 100;

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

std::string Reason(int errno_value) {
  return std::strerror(errno_value);
}

// "64 MiB" for a whole number of mebibytes, else the bytes.
std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kMebibyte = std::size_t{1} << 20;
  return bytes % kMebibyte == 0 ? std::to_string(bytes / kMebibyte) + " MiB"
                                : std::to_string(bytes) + " bytes";
}

std::invalid_argument ScriptError(const std::filesystem::path& path, std::string_view what) {
  return std::invalid_argument("the session script " + path.string() + " " + std::string(what));
}

std::runtime_error OutputError(const std::filesystem::path& path, std::string_view what) {
  return std::runtime_error("the session's output file " + path.string() + " " + std::string(what));
}

bool IsFifo(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Writes all of `bytes`, waiting while the file takes no more (the descriptor does not block) and looking
// for a request to exit between the waits.
void WriteAll(int fd, const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    if (ExitSignalled()) throw ExitRequested{};
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
      ::poll(&ready, 1, kExitCheckMilliseconds);
    } else if (errno != EINTR) {
      throw OutputError(path, "cannot be written: " + Reason(errno));
    }
  }
}

}  // namespace

std::string ReadSessionScriptFile(const std::filesystem::path& path, std::size_t limit_bytes) {
  // Not blocking: a FIFO opens at once, to be refused, instead of waiting for a writer.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) throw ScriptError(path, "cannot be read: " + Reason(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throw ScriptError(path, "cannot be read: " + Reason(errno));
  if (S_ISDIR(status.st_mode)) throw ScriptError(path, "is a directory, not a file");
  if (!S_ISREG(status.st_mode)) throw ScriptError(path, "is not a regular file");
  const std::string too_large = "is larger than " + SizeText(limit_bytes);
  if (static_cast<std::uintmax_t>(status.st_size) > limit_bytes) throw ScriptError(path, too_large);

  // One byte more than the file's size, so that the read which finds its end finds room; a file that grows
  // meanwhile is read on, up to a byte past the limit, which refuses it.
  std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == text.size()) {
      if (length > limit_bytes) throw ScriptError(path, too_large);
      text.resize(std::min(2 * length, limit_bytes + 1));
    }
    const ssize_t got = ::read(file.get(), text.data() + length, text.size() - length);
    if (got == 0) break;
    if (got > 0) {
      length += static_cast<std::size_t>(got);
    } else if (errno != EINTR) {
      throw ScriptError(path, "cannot be read: " + Reason(errno));
    }
  }
  text.resize(length);
  return text;
}

void WriteSessionOutput(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  constexpr const char* kFifo = "is a FIFO, which is not written to";
  // Looked at before the open, which fails on a FIFO no one reads from (and could not tell why), and after
  // it, in case one took the name's place in between.
  if (IsFifo(path)) throw OutputError(path, kFifo);
  const Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (file.get() < 0) throw OutputError(path, "cannot be written: " + Reason(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throw OutputError(path, "cannot be written: " + Reason(errno));
  if (S_ISFIFO(status.st_mode)) throw OutputError(path, kFifo);
  if (S_ISREG(status.st_mode) && ::ftruncate(file.get(), 0) != 0) {
    throw OutputError(path, "cannot be written: " + Reason(errno));
  }
  WriteAll(file.get(), path, bytes);
}

}  // namespace tintor
