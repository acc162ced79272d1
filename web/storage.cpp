#include "web/storage.h"

#include <emscripten.h>

// The state the page shows is Module.tintorStorage: {kept, problem}; Module.onTintorStorage hears of each
// change, Module.onTintorWrittenBack of each write-back done, and Module.tintorWriteBacksPending counts
// those under way. Writes back are one after another, each the whole directory's changes since the last
// (IDBFS compares the files' times), in one IndexedDB transaction: a reload while one is under way leaves the
// files as they were before it or as they are after it.
// clang-format off
EM_JS(void, tintor_open_storage, (const char* directory, const char* data_directory), {
  Asyncify.handleSleep(function(wakeUp) {
    var path = UTF8ToString(directory);
    var data = UTF8ToString(data_directory);
    var state = Module["tintorStorage"] = {kept: false, problem: ""};
    var tell = function() { if (Module["onTintorStorage"]) Module["onTintorStorage"](state); };
    var refused = function(problem) {
      state.kept = false;
      state.problem = String(problem && problem.message ? problem.message : problem);
      tell();
    };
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
    FS.mkdir(path);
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
    var done = function() {
      copyMissingData();
      FS.chdir(path);
      tell();
      wakeUp();
    };
    try {
      if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("this browser gives the page no IndexedDB");
      FS.mount(IDBFS, {}, path);
    } catch (problem) {
      refused(problem);
      done();
      return;
    }
    FS.syncfs(true, function(error) {
      if (error) {
        FS.unmount(path);
        refused(error.message || (error.target && error.target.error && error.target.error.message) || error);
      } else {
        state.kept = true;
      }
      done();
    });
  });
});
// clang-format on

namespace tintor {

void OpenStorage(const char* directory, const char* data_directory) {
  tintor_open_storage(directory, data_directory);
}

}  // namespace tintor
