// The browser's file system (Emscripten's, in memory) takes the plain path (plain/file_parts.cpp); what lasts
// is the place behind it (the browser's storage, or a folder on disk), which the page's script keeps in step:
// every change to a user's file is sent there before the program goes on, and a name not found may have
// come there from outside.
#include <emscripten.h>

#include <cerrno>
#include <string>

#include "dosfs/file_parts.h"

// The page's write-back of what changed (Module.tintorKeepFiles, a promise of what became of the entry of
// the open directory), waited for through Asyncify: "kept", "full" when the place had no room for it,
// anything else when it refused it (its permission taken back, the folder gone). A page with nothing behind
// its folder keeps nothing, as a disk with no room.
// clang-format off
EM_JS(int, tintor_web_keep_files, (int directory, const char* entry), {
  return Asyncify.handleSleep(function(wakeUp) {
    var keep = Module["tintorKeepFiles"];
    var stream = FS.getStream(directory);
    if (!keep || !stream) return wakeUp(1);
    var path = FS.getPath(stream.node) + "/" + UTF8ToString(entry);
    var outcome = function(what) { wakeUp(what === "kept" ? 0 : what === "full" ? 1 : 2); };
    keep(path).then(outcome, function() { wakeUp(2); });
  });
});

// What changed in the place from outside, taken into the folder (Module.tintorTakeOutsideChanges, a promise
// of whether anything did); at once where nothing is behind the folder that others change.
EM_JS(int, tintor_web_take_outside_changes, (), {
  return Asyncify.handleSleep(function(wakeUp) {
    var take = Module["tintorTakeOutsideChanges"];
    var changes = take ? take() : null;
    if (!changes) return wakeUp(0);
    changes.then(function(changed) { wakeUp(changed ? 1 : 0); }, function() { wakeUp(0); });
  });
});
// clang-format on

namespace tintor {

namespace {

bool left_to_caller = false;

}  // namespace

// A wait from the page's own script, inside the program's wait, would break both: while the page works in
// the directory itself, it sends what it changed and looks for outside changes itself.
int KeepDirectoryChanges(int directory, const std::string& entry) {
  if (left_to_caller) return 0;
  switch (tintor_web_keep_files(directory, entry.c_str())) {
    case 0:
      return 0;
    case 1:
      return ENOSPC;
    default:
      return EACCES;
  }
}

bool TakeOutsideChanges(int /*directory*/) {
  if (left_to_caller) return false;
  return tintor_web_take_outside_changes() != 0;
}

DirectoryChangesLeftToCaller::DirectoryChangesLeftToCaller() {
  left_to_caller = true;
}

DirectoryChangesLeftToCaller::~DirectoryChangesLeftToCaller() {
  left_to_caller = false;
}

}  // namespace tintor
