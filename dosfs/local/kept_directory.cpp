// Where the file system the program sees is where the files live (Linux, and the plain path run natively),
// a change is lasting once the file layer has made it.
#include "dosfs/file_parts.h"

namespace tintor {

int KeepDirectoryChanges(int /*directory*/, const std::string& /*entry*/) {
  return 0;
}

bool TakeOutsideChanges(int /*directory*/) {
  return false;
}

DirectoryChangesLeftToCaller::DirectoryChangesLeftToCaller() = default;

DirectoryChangesLeftToCaller::~DirectoryChangesLeftToCaller() = default;

}  // namespace tintor
