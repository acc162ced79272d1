#include "web/storage.h"

#include <emscripten.h>

// The page's script (web/page/kept_folder.js) has loaded the folder into the directory before the program
// started; it copies in what the directory lacks and keeps it from here on.
// clang-format off
EM_JS(void, tintor_open_storage, (const char* directory, const char* data_directory), {
  var path = UTF8ToString(directory);
  var open = Module["tintorOpenFolder"];
  if (!open) throw new Error("the page keeps no folder " + path);
  open(path, UTF8ToString(data_directory));
  FS.chdir(path);
});
// clang-format on

namespace tintor {

void OpenStorage(const char* directory, const char* data_directory) {
  tintor_open_storage(directory, data_directory);
}

}  // namespace tintor
