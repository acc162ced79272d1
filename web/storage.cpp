#include "web/storage.h"

#include <emscripten.h>

// The state the page shows is Module.tintorStorage: {kept, problem}; Module.onTintorStorage hears of each
// change, Module.onTintorWrittenBack of each write-back done, and Module.tintorWriteBacksPending counts
// those under way. Writes back are one after another, each the whole directory's changes since the last
// (IDBFS compares the files' times), in one IndexedDB transaction: a reload while one is under way leaves the
// files as they were before it or as they are after it.
// clang-format off
EM_JS(void, tintor_open_storage, (const char* directory, const char* data_directory), {
  var path = UTF8ToString(directory);
  var data = UTF8ToString(data_directory);
  // Loaded (or refused) before the program started, by web/storage.js.
  var load = Module["tintorFolderLoad"];
  if (!load || load.path !== path) throw new Error("the page loads no folder " + path);
  var state = Module["tintorStorage"] = {kept: !load.problem, problem: load.problem};
  var tell = function() { if (Module["onTintorStorage"]) Module["onTintorStorage"](state); };
  Module["tintorKeepFiles"] = function() {
    // IDBFS hears of a failed request, but not of a transaction the browser stops at its commit (a
    // quota exceeded): that comes as an "abort" at the database, heard here.
    var write = function() {
      return new Promise(function(resolve) {
        if (!state.kept) return resolve(false);
        var db = IDBFS.dbs[path];
        var settled = false;
        var finish = function(problem) {
          if (settled) return;
          settled = true;
          if (db) db.removeEventListener("abort", stopped);
          if (problem) {
            state.problem = problem;
          } else if (!state.problem) {
            return resolve(true);
          } else {
            state.problem = "";
          }
          tell();
          resolve(!problem);
        };
        var stopped = function(event) {
          var error = event.target && event.target.error;
          finish(error ? error.name + (error.message ? ": " + error.message : "") : "the browser stopped the write");
        };
        if (db) db.addEventListener("abort", stopped);
        FS.syncfs(false, function(error) {
          finish(error ? error.message || (error.target && error.target.error && error.target.error.message) || String(error) : "");
        });
      });
    };
    Module["tintorWriteBacksPending"] = (Module["tintorWriteBacksPending"] || 0) + 1;
    var next = (Module["tintorWriteBack"] || Promise.resolve()).then(write).then(function(kept) {
      Module["tintorWriteBacksPending"] -= 1;
      if (Module["onTintorWrittenBack"]) Module["onTintorWrittenBack"](kept);
      return kept;
    });
    Module["tintorWriteBack"] = next;
    return next;
  };
  // As the installed program does, and the manual the welcome screen names with them: each of the page's
  // data files that the folder lacks, whatever the case of a name there, is copied in; a user's own file
  // is never written over. They are kept with the next write-back (a lost copy is only made again).
  var copyMissingData = function() {
    var here = FS.readdir(path).map(function(name) { return name.toUpperCase(); });
    FS.readdir(data).forEach(function(name) {
      if (name === "." || name === ".." || here.indexOf(name.toUpperCase()) >= 0) return;
      FS.writeFile(path + "/" + name, FS.readFile(data + "/" + name));
    });
  };
  copyMissingData();
  FS.chdir(path);
  tell();
});
// clang-format on

namespace tintor {

void OpenStorage(const char* directory, const char* data_directory) {
  tintor_open_storage(directory, data_directory);
}

}  // namespace tintor
