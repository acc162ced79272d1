// The browser's file system (Emscripten's, in memory) takes the plain path (plain/file_parts.cpp); what lasts
// is the browser's storage behind it, which every change to a user's file is written back to before the
// program goes on.
#include <emscripten.h>

#include <cerrno>

#include "dosfs/file_parts.h"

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

namespace {

bool left_to_caller = false;

}  // namespace

int KeepDirectoryChanges(int /*directory*/) {
  // A wait from the page's own script, inside the program's wait, would break both.
  if (left_to_caller) return 0;
  return tintor_web_keep_files(ENOSPC);
}

DirectoryChangesLeftToCaller::DirectoryChangesLeftToCaller() {
  left_to_caller = true;
}

DirectoryChangesLeftToCaller::~DirectoryChangesLeftToCaller() {
  left_to_caller = false;
}

}  // namespace tintor
