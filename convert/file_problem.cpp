/*
 * Puts the file layer's error numbers into words about the file at hand, which OnFile joins to the
 * file's name; a number without a case of its own still gives a text, "error " and the number.
 */
#include "convert/file_problem.h"

namespace tintor {

std::string ReasonOf(const BasicError& error) {
  switch (error.number) {
    case error::kIllegalFunctionCall:
      return "its header says more data than a picture block of 64,004 bytes";
    case error::kFileNotFound:
      return "no such file";
    case error::kBadFileMode:
      return "the file is shorter than its header says";
    case error::kDiskFull:
      return "the disk is full";
    case error::kBadFileName:
      return "no file can have this name";
    case error::kPathFileAccessError:
      return "cannot be used here (no permission, or not a regular file)";
    case error::kPathNotFound:
      return "the path does not exist";
    default:
      return "error " + std::to_string(error.number);
  }
}

}  // namespace tintor
