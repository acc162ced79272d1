// The file layer on a system with none of the pieces Linux has: every file is written under a temporary
// name and renamed, copied through a buffer, and opened, used and closed for each operation.
#include "dosfs/file_parts.h"

#include <cerrno>

namespace tintor {

UnnamedFile OpenUnnamedFile(int /*directory*/) {
  return {};
}

int NameUnnamedFile(int /*fd*/, int /*directory*/, const std::string& /*name*/) {
  return EOPNOTSUPP;  // there are no unnamed files to name
}

int CopyInKernel(int /*source*/, off_t& /*in*/, int /*destination*/, off_t& /*out*/, off_t /*to*/) {
  return 0;
}

DataRun NextData(int /*fd*/, off_t from, off_t to) {
  return {from, to};
}

bool ReportsFailuresAtTheWrite(int /*fd*/) {
  return false;
}

std::unique_ptr<NameWatch> NameWatch::Start(int /*directory*/) {
  return nullptr;
}

}  // namespace tintor
