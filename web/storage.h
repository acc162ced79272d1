#pragma once

namespace tintor {

// Mounts the working directory on the browser's storage (IndexedDB, through IDBFS) and loads what it
// kept, before the program starts, then copies in the data files (from `data_directory`) it lacks. Where
// the browser refuses (no IndexedDB in a private window, the storage blocked) the directory is in memory
// only and the page says so; the file layer then reports every file it cannot keep as a full disk. Also
// sets up Module.tintorKeepFiles, which writes the directory back.
void OpenStorage(const char* directory, const char* data_directory);

}  // namespace tintor
