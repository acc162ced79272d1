// Put before the floor page's script (--pre-js, web/CMakeLists.txt): the start waits, as the page's waits
// for its folder, until an IndexedDB database of one object store is opened (made at a first visit) and its
// records are read.
Module["preInit"] = [].concat(Module["preInit"] || [], function() {
  addRunDependency("floor-folder");
  var done = function() { removeRunDependency("floor-folder"); };
  var opening = indexedDB.open("floor", 1);
  opening.onupgradeneeded = function() { opening.result.createObjectStore("files"); };
  opening.onerror = done;
  opening.onsuccess = function() {
    var reading = opening.result.transaction(["files"], "readonly").objectStore("files").getAll();
    reading.onsuccess = done;
    reading.onerror = done;
  };
});
