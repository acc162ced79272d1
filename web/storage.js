// Put before tintor.js (--pre-js). The working folder is read back from the browser's storage (IndexedDB,
// through IDBFS) before the program starts, as soon as tintor.js has run: the browser opens its database
// (and at a first visit makes it) and reads the folder while the program's code is still being compiled,
// and main() waits for it. The program's memory is the page's own (IMPORTED_MEMORY), there from the start,
// which the file system looks at when it takes in a file. web/storage.cpp takes it from there.
(function() {
  // The page's working folder, as web/tintor_page.cpp names it.
  var folder = "/tintor";

  // Module.tintorFolderLoad: {path, problem}, problem saying why the browser refused to keep the folder
  // ("" when it is loaded and kept).
  Module["preInit"] = [].concat(Module["preInit"] || [], function() {
    var load = Module["tintorFolderLoad"] = {path: folder, problem: ""};
    var why = function(problem) {
      return String(problem && problem.message ? problem.message : problem);
    };
    FS.mkdir(folder);
    try {
      if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("this browser gives the page no IndexedDB");
      FS.mount(IDBFS, {}, folder);
    } catch (problem) {
      load.problem = why(problem);
      return;
    }
    addRunDependency("tintor-folder");
    FS.syncfs(true, function(error) {
      if (error) {
        FS.unmount(folder);
        load.problem = why(error.message || (error.target && error.target.error && error.target.error.message) || error);
      }
      removeRunDependency("tintor-folder");
    });
  });
})();
