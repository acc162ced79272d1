// The file layer in the browser: its file system (Emscripten's, in memory) has none of the pieces Linux
// has, so every file takes the plain path, as on plain/. What lasts is the browser's storage behind it,
// which every change to a user's file is written back to before the program goes on.
#include "platform/file_parts.h"

#include <emscripten.h>

#include <cerrno>

// The page's write-back (Module.tintorKeepFiles, a promise of whether the storage kept the directory),
// waited for through Asyncify: 0 once kept, ENOSPC when refused. A page with no storage keeps nothing.
// clang-format off
EM_JS(int, tintor_web_keep_files, (int refused), {
  return Asyncify.handleSleep(function(wakeUp) {
    var keep = Module["tintorKeepFiles"];
    if (!keep) return wakeUp(refused);
    keep().then(function(kept) { wakeUp(kept ? 0 : refused); }, function() { wakeUp(refused); });
  });
});
// clang-format on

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

int KeepDirectoryChanges(int /*directory*/) {
  return tintor_web_keep_files(ENOSPC);
}

}  // namespace tintor
