// What the browser's C library (Emscripten 3.1.6's) does wrongly or slowly, as the program needs it; these
// stand in for the library's own.
//
// pwritev and preadv as POSIX has them: the library's put every piece at the same offset, so a BSV file's
// header and data written together overwrite each other. These put each piece after the one before,
// through pwrite and pread.
//
// fsync that returns at once: the library's (built for Asyncify) writes the whole folder back to the
// browser's storage at every fsync, twice a save with the directory's, and waits for ever when the browser
// stops the write (its quota exceeded). The file system here is memory, with nothing to flush; what lasts is
// written back once a change is complete (see file_parts.cpp), where a refusal is heard.
//
// memcmp sixteen bytes at a time: the library's compares byte by byte, and the display's bookkeeping
// compares the rows drawn since the last input call on every pass of the tools.
#include <sys/uio.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" {

ssize_t pwritev(int fd, const struct iovec* pieces, int count, off_t offset) {
  ssize_t total = 0;
  for (int i = 0; i < count; ++i) {
    const ssize_t written = pwrite(fd, pieces[i].iov_base, pieces[i].iov_len, offset + total);
    if (written < 0) return total > 0 ? total : -1;
    total += written;
    if (static_cast<std::size_t>(written) < pieces[i].iov_len) break;
  }
  return total;
}

ssize_t preadv(int fd, const struct iovec* pieces, int count, off_t offset) {
  ssize_t total = 0;
  for (int i = 0; i < count; ++i) {
    const ssize_t got = pread(fd, pieces[i].iov_base, pieces[i].iov_len, offset + total);
    if (got < 0) return total > 0 ? total : -1;
    total += got;
    if (static_cast<std::size_t>(got) < pieces[i].iov_len) break;
  }
  return total;
}

int fsync(int /*fd*/) {
  return 0;
}

int memcmp(const void* left, const void* right, std::size_t count) {
  using Vector = std::uint8_t __attribute__((vector_size(16)));
  constexpr std::size_t kVectorBytes = sizeof(Vector);
  const auto* a = static_cast<const std::uint8_t*>(left);
  const auto* b = static_cast<const std::uint8_t*>(right);
  std::size_t k = 0;
  for (; k + kVectorBytes <= count; k += kVectorBytes) {
    Vector x{};
    Vector y{};
    __builtin_memcpy(&x, a + k, kVectorBytes);
    __builtin_memcpy(&y, b + k, kVectorBytes);
    std::uint64_t halves[2] = {};
    const Vector differ = x ^ y;
    __builtin_memcpy(halves, &differ, kVectorBytes);
    if ((halves[0] | halves[1]) != 0) break;  // the first differing byte is in these sixteen
  }
  for (; k < count; ++k) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  return 0;
}

}  // extern "C"
