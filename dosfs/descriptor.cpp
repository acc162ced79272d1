/*
 * Closes owned file descriptors and carries reads and writes on through short counts. WriteAll and
 * ReadAllAt turn their pieces into vectors and, after each system call, move past the bytes done
 * before asking for the rest. An interrupted call is repeated; other failures go back as errno
 * values, negated by the two readers so that they cannot be taken for a count.
 */
#include "dosfs/descriptor.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tintor {

namespace {

// The pieces that hold bytes, as the vectors of one system call.
template <typename Byte>
std::vector<iovec> IoVectors(std::span<const std::span<Byte>> pieces) {
  std::vector<iovec> vectors;
  for (const std::span<Byte> piece : pieces) {
    // The const_cast lets one vector type serve writes too, which only read from the memory.
    if (!piece.empty()) vectors.push_back(iovec{const_cast<std::uint8_t*>(piece.data()), piece.size()});
  }
  return vectors;
}

// Passes `done` bytes of the vectors from `first` on, after a call that moved only some of them; returns
// the first vector with bytes left.
std::size_t Advance(std::vector<iovec>& vectors, std::size_t first, std::size_t done) {
  while (first < vectors.size() && done >= vectors[first].iov_len) done -= vectors[first++].iov_len;
  // With vectors of 7 and 100 bytes and 50 done, the first is passed and the second starts 43
  // bytes in, with 57 left.
  if (first < vectors.size()) {
    vectors[first].iov_base = static_cast<std::uint8_t*>(vectors[first].iov_base) + done;
    vectors[first].iov_len -= done;
  }
  return first;
}

}  // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

int Descriptor::Close() {
  // The member becomes -1 before the result is known, so the destructor does not close the same
  // number again, even after a failure.
  const int result = ::close(std::exchange(fd_, -1));
  return result == 0 ? 0 : errno;
}

int WriteAll(int fd, std::span<const std::span<const std::uint8_t>> pieces, off_t offset) {
  std::vector<iovec> vectors = IoVectors(pieces);
  std::size_t first = 0;
  while (first < vectors.size()) {
    const ssize_t written = ::pwritev(fd, &vectors[first], static_cast<int>(vectors.size() - first), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress and no errno: reported as a full disk, or the loop could go on for ever.
    if (written == 0) return ENOSPC;
    offset += written;
    first = Advance(vectors, first, static_cast<std::size_t>(written));
  }
  return 0;
}

ssize_t ReadUpTo(int fd, std::span<std::uint8_t> destination) {
  std::size_t total = 0;
  while (total < destination.size()) {
    const ssize_t got = ::read(fd, destination.data() + total, destination.size() - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -errno;
    }
    // The file ended early: the short total is returned as a count, not as a failure.
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(total);
}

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

}  // namespace tintor
