#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <utility>

namespace tintor {

// The file layer's system calls on descriptors: descriptors that close themselves, and reads and writes
// that go on until every byte is moved (or the file ends, or the system reports a failure).

// Closes the descriptor when it goes out of scope, on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the close's own failure (a network file system may report a full disk here):
  // 0 or the errno.
  int Close();

 private:
  int fd_ = -1;
};

// Writes every byte of the pieces at the offset; 0 or the errno of the failure.
int WriteAll(int fd, std::span<const std::span<const std::uint8_t>> pieces, off_t offset);
// Reads up to destination.size() bytes from the current position; the count read, or -errno.
ssize_t ReadUpTo(int fd, std::span<std::uint8_t> destination);
// Reads the pieces from the offset on, each filled before the next, until they are full or the file ends;
// the count read, or -errno.
ssize_t ReadAllAt(int fd, std::span<const std::span<std::uint8_t>> pieces, off_t offset);

}  // namespace tintor
