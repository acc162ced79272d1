// The file layer in the browser: its file system (Emscripten's, in memory) has none of the pieces Linux
// has, so every file takes the plain path, as on plain/.
#include "platform/file_parts.h"

#include <cerrno>

namespace tintor {

UnnamedFile OpenUnnamedFile(const std::filesystem::path& /*directory*/) {
  return {};
}

int NameUnnamedFile(int /*fd*/, const std::filesystem::path& /*name*/) {
  return EOPNOTSUPP;  // there are no unnamed files to name
}

int CopyInKernel(int /*source*/, off_t& /*in*/, int /*destination*/, off_t& /*out*/, off_t /*to*/) {
  return 0;
}

bool ReportsFailuresAtTheWrite(int /*fd*/) {
  return false;
}

std::unique_ptr<NameWatch> NameWatch::Start(const std::filesystem::path& /*directory*/) {
  return nullptr;
}

}  // namespace tintor
