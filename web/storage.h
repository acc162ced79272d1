#pragma once

namespace tintor {

// The working directory, in memory, kept in step by the page's script with where the files live: the
// browser's storage (IndexedDB) or a folder on disk the user chose (the File System Access API). The script
// loads it before main() starts, alongside the program's download and compilation; this copies in the data
// files (from `data_directory`) it lacks, never over the user's own, and makes it the current directory.
// Where nothing keeps it (no storage in a private window, the storage blocked) the directory is in memory
// only and the page says so; the file layer then reports every file it cannot keep as a full disk.
void OpenStorage(const char* directory, const char* data_directory);

}  // namespace tintor
