#include "dosfs/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>

#include "dosfs/basic_error.h"
#include "dosfs/error_numbers.h"
#include "dosfs/file_parts.h"

namespace tintor {

namespace {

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
    if (!AllZero(bytes)) {
      const std::array<std::span<const std::uint8_t>, 1> piece{bytes};
      if (const int failure = WriteAll(destination, piece, in)) return failure;
    }
    in += got;
  }
  return 0;
}

}  // namespace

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
  Descriptor fd(::openat(place.directory(), place.entry(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int failure = errno;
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
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

}  // namespace tintor
