#include "dosfs/error_numbers.h"

#include <cerrno>

#include "dosfs/basic_error.h"

namespace tintor {

namespace {

int ErrorNumber(int errno_value, bool file_missing) {
  switch (errno_value) {
    case ENOENT:
      return file_missing ? error::kFileNotFound : error::kPathNotFound;
    case ENOTDIR:
    case ELOOP:
      return error::kPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return error::kBadFileName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::kDiskFull;
    default:  // EACCES, EPERM, EROFS, EISDIR, EBUSY, ETXTBSY, EIO, ...
      return error::kPathFileAccessError;
  }
}

}  // namespace

// 76 "path not found" when the path leads nowhere: a missing directory, or a file standing where a
// directory was named. 75 "path/file access error" when the path leads somewhere that cannot be used: no
// permission, a read-only disk, a directory where a file was named, and whatever else the system reports.
// A full disk (or a file past the size limit) is 61.
int ErrorNumberFor(int errno_value, const Place& place, Missing missing) {
  return ErrorNumber(errno_value,
                     errno_value == ENOENT && missing == Missing::FileNotFound && place.DirectoryRemains());
}

void ThrowFor(int errno_value, const Place& place, Missing missing) {
  throw BasicError{ErrorNumberFor(errno_value, place, missing)};
}

void ThrowForPath(int errno_value) {
  throw BasicError{ErrorNumber(errno_value, false)};
}

}  // namespace tintor
