#pragma once

namespace tintor {

// The working directory on the browser's storage (IndexedDB, through IDBFS), with what it kept: the page's
// script (web/storage.js) loads it before main() starts, alongside the program's download and compilation.
// This copies in the data files (from `data_directory`) it lacks and makes it the current directory. Where
// the browser refused (no IndexedDB in a private window, the storage blocked) the directory is in memory
// only and the page says so; the file layer then reports every file it cannot keep as a full disk. Also
// sets up Module.tintorKeepFiles, which writes the directory back.
void OpenStorage(const char* directory, const char* data_directory);

}  // namespace tintor
