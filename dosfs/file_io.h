#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "dosfs/descriptor.h"
#include "dosfs/place.h"

namespace tintor {

// Whole-file work on top of the system calls: copying a file's data as it lies, and opening and reading
// an existing file without ever waiting on one that is not a regular file.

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
