/*
 * Turns raw POSIX calls on descriptors into whole transfers: a read, write or copy is repeated
 * after an interruption or a partial result until it is done, the file ends or an error comes.
 * Scattered pieces become one vector list, which shrinks as bytes move. The lower functions report
 * failure as an errno value, negated where the result is also a byte count; opening a file and
 * reading its first bytes throw the numbered error instead. Names are looked up through a
 * directory descriptor held by a Place, never through its path text.
 */
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "platform/basic_error.h"
#include "platform/dos_names.h"
#include "platform/file_parts.h"

namespace tintor {

namespace {

// The pieces that hold bytes, as the vectors of one system call.
template <typename Byte>
std::vector<iovec> IoVectors(std::span<const std::span<Byte>> pieces) {
  std::vector<iovec> vectors;
  for (const std::span<Byte> piece : pieces) {
    // Empty pieces are dropped, so a call that moves 0 bytes cannot be blamed on an empty request.
    // The const_cast is needed because iovec has one pointer type for both directions; pwritev
    // only reads through it.
    if (!piece.empty()) vectors.push_back(iovec{const_cast<std::uint8_t*>(piece.data()), piece.size()});
  }
  return vectors;
}

// Passes `done` bytes of the vectors from `first` on, after a call that moved only some of them; returns
// the first vector with bytes left.
std::size_t Advance(std::vector<iovec>& vectors, std::size_t first, std::size_t done) {
  while (first < vectors.size() && done >= vectors[first].iov_len) done -= vectors[first++].iov_len;
  // With pieces of 7 and 100 bytes and 10 done, the first is passed, 3 bytes remain, and the
  // second now starts 3 bytes in with 97 left.
  if (first < vectors.size()) {
    vectors[first].iov_base = static_cast<std::uint8_t*>(vectors[first].iov_base) + done;
    vectors[first].iov_len -= done;
  }
  return first;
}

bool AllZero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

// Copies the data [in, to) that the source holds there, in the kernel where it can; a run of zeros copied
// through the buffer is left unwritten, since the destination holds nothing there.
int CopyData(int source, int destination, off_t in, off_t to) {
  off_t out = in;
  if (const int failure = CopyInKernel(source, in, destination, out, to)) return failure;
  std::array<std::uint8_t, 65536> chunk{};
  while (in < to) {
    const std::size_t wanted = std::min<std::size_t>(chunk.size(), static_cast<std::size_t>(to - in));
    const ssize_t got = ::pread(source, chunk.data(), wanted, in);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;  // the file was shortened meanwhile: what is there is copied
    const std::span<const std::uint8_t> bytes =
        std::span<const std::uint8_t>(chunk).first(static_cast<std::size_t>(got));
    // One nonzero byte makes the whole chunk written; skipping is right only while the destination
    // reads as zeros there.
    if (!AllZero(bytes)) {
      const std::array<std::span<const std::uint8_t>, 1> piece{bytes};
      if (const int failure = WriteAll(destination, piece, in)) return failure;
    }
    in += got;
  }
  return 0;
}

}  // namespace

// The directory is read from owned_ after the move, so owned_ must be declared before directory_.
// Without an owned descriptor the given one is only borrowed and must stay open as long as this
// place is used.
Place::Place(Descriptor owned, int directory, std::string entry, std::string path)
    : owned_(std::move(owned)),
      directory_(owned_.get() >= 0 ? owned_.get() : directory),
      entry_(std::move(entry)),
      path_(std::move(path)) {}

bool Place::DirectoryRemains() const {
  struct stat status {};
  // A removed directory can still be open, and then fstat succeeds with a link count of 0.
  return ::fstat(directory_, &status) == 0 && S_ISDIR(status.st_mode) && status.st_nlink > 0;
}

std::vector<std::string> EntriesOf(int directory) {
  std::vector<std::string> names;
  // A description of its own, so that the listing starts at the first entry and moves no other reader.
  const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* listing = ::fdopendir(fd);
  // Once fdopendir succeeds the listing owns fd and closedir closes it; only on failure is it
  // closed by hand.
  if (listing == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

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
  // The number is given up before the close, so the destructor cannot close it a second time, even
  // when this close reports an error.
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
    // Without this, a write that makes no progress would loop forever; it is reported as a full
    // disk.
    if (written == 0) return ENOSPC;
    offset += written;
    first = Advance(vectors, first, static_cast<std::size_t>(written));
  }
  return 0;
}

// Reads from the descriptor's own position and moves it. A count below the size asked for means
// the file ended.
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

// Leaves the descriptor's position alone: each call starts at offset plus the bytes already read.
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

int CopyRange(int source, int destination, off_t from, off_t to) {
  for (off_t at = from; at < to;) {
    const DataRun data = NextData(source, at, to);
    if (data.start >= to) break;
    if (const int failure = CopyData(source, destination, data.start, data.end)) return failure;
    at = data.end;
  }
  // The holes, to the end, are made by the length alone.
  return ::ftruncate(destination, to) == 0 ? 0 : errno;
}

std::optional<ReadableFile> OpenExisting(const Place& place) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, and the type is then checked on the
  // descriptor, so the file checked is the file opened.
  Descriptor fd(::openat(place.directory(), place.entry(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int failure = errno;
    // Nothing is returned only when the directory is still there; if it was removed too, the same
    // ENOENT is thrown as path not found.
    if (failure == ENOENT && place.DirectoryRemains()) return std::nullopt;
    ThrowFor(failure, place, Missing::FileNotFound);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) ThrowFor(errno, place, Missing::FileNotFound);
  if (!S_ISREG(status.st_mode)) throw BasicError{error::kPathFileAccessError};
  return ReadableFile{std::move(fd), static_cast<std::uint64_t>(status.st_size)};
}

std::vector<std::uint8_t> ReadFirstBytes(const ReadableFile& file, std::size_t limit, const Place& place) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.length, limit)));
  const ssize_t got = ReadUpTo(file.fd.get(), bytes);
  if (got < 0) ThrowFor(static_cast<int>(-got), place, Missing::FileNotFound);
  // The file may have become shorter since its length was taken, so the buffer is cut to what was
  // read. A length of 300 with a limit of 128 asks for 128 bytes.
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

}  // namespace tintor
