// pwritev and preadv as POSIX has them, for the browser's file system: Emscripten's own (3.1.6) put every
// piece at the same offset, so a BSV file's header and data written together overwrite each other. These
// put each piece after the one before, through pwrite and pread, and stand in for the C library's.
#include <sys/uio.h>
#include <unistd.h>

#include <cstddef>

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

}  // extern "C"
