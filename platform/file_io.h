#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tintor {

// The file layer's system calls: descriptors that close themselves, and reads and writes that go on until
// every byte is moved (or the file ends, or the system reports a failure).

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

// An entry of an open directory, by its name there: where the file layer finds a file whatever path the
// directory has, or comes to have, meanwhile. The directory is the working directory's own descriptor, or
// one the place keeps open for a name that goes through other directories.
class Place {
 public:
  // `owned` is the directory when it is open, else `directory` (the caller's, which outlives the place).
  // `path` is how the entry was found from the working directory ("Art/CAT.BSV"), or the name as given.
  Place(Descriptor owned, int directory, std::string entry, std::string path);

  int directory() const { return directory_; }
  const char* entry() const { return entry_.c_str(); }
  const std::string& entry_name() const { return entry_; }
  const std::string& path() const { return path_; }
  // Whether the directory still has a name: a deleted one has no entries left to find.
  bool DirectoryRemains() const;
  // The same place, through this one's directory: for as long as this one lives.
  Place Borrowed() const { return Place(Descriptor(), directory_, entry_, path_); }

 private:
  Descriptor owned_;
  int directory_ = -1;
  std::string entry_;
  std::string path_;
};

// The names in an open directory but "." and "..", in the order the system gives them; none when it
// cannot be listed.
std::vector<std::string> EntriesOf(int directory);

// Writes every byte of the pieces at the offset; 0 or the errno of the failure.
int WriteAll(int fd, std::span<const std::span<const std::uint8_t>> pieces, off_t offset);
// Reads up to destination.size() bytes from the current position; the count read, or -errno.
ssize_t ReadUpTo(int fd, std::span<std::uint8_t> destination);
// Reads the pieces from the offset on, each filled before the next, until they are full or the file ends;
// the count read, or -errno.
ssize_t ReadAllAt(int fd, std::span<const std::span<std::uint8_t>> pieces, off_t offset);
// Copies the bytes [from, to) of one file to the same offsets of another, which holds nothing from `from`
// on, and makes it `to` bytes long. What the source holds is copied, in the kernel where it can be; its
// holes, and runs of zeros copied through a buffer, are left unwritten, so a sparse file stays sparse and
// the copy takes as long as the data it holds. 0 or the errno of the failure.
int CopyRange(int source, int destination, off_t from, off_t to);

// An existing regular file open for reading, with its length.
struct ReadableFile {
  Descriptor fd;
  std::uint64_t length = 0;
};

// Opens an existing file for reading, or gives nothing when no file has the name. The opening never waits
// (a FIFO with no writer would block an ordinary open), and what is not a regular file is refused with 75
// before a read could wait on it; other failures are the numbered errors.
std::optional<ReadableFile> OpenExisting(const Place& place);
// Reads at most `limit` bytes from the start of the file.
std::vector<std::uint8_t> ReadFirstBytes(const ReadableFile& file, std::size_t limit, const Place& place);

}  // namespace tintor
