// TINTOR as a web page: the same program on the web backend, in a working directory the page keeps in the
// browser's storage (IndexedDB). The page's script mounts the directory and loads it before this starts,
// and shows, once the program has ended, that it has and how to start it again.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "editor/program.h"
#include "platform/basic_error.h"
#include "platform/dos_files.h"
#include "platform/web/web_backend.h"
#include "shell/dispatcher.h"
#include "shell/installed_data.h"
#include "web/page_exports.h"
#include "web/storage.h"

// clang-format off
EM_JS(void, tintor_page_ended, (const char* failure), {
  if (Module["onTintorEnded"]) Module["onTintorEnded"](UTF8ToString(failure));
});
// clang-format on

namespace {

using namespace tintor;

constexpr const char* kCanvas = "#screen";
constexpr const char* kWorkingDirectory = "/tintor";
// Where the page's data (DEFAULT.PAL, TOOLS.ICO, TINTOR.DOC) is unpacked, as an installed program's data
// directory.
constexpr const char* kDataDirectory = "/data";
constexpr const char* kManual = "TINTOR.DOC";
constexpr std::size_t kLargestManual = 1 << 20;

// As the installed program does, and the manual the welcome screen names with them: each one the folder
// lacks is copied into it; a user's own file is never written over.
void CopyMissingDataFiles() {
  for (const std::string& failure : CopyMissingStartupFiles(kDataDirectory, kWorkingDirectory)) {
    std::fprintf(stderr, "tintor: %s\n", failure.c_str());
  }
  DosFiles data(kDataDirectory, FileNames::AsGiven);
  DosFiles here(kWorkingDirectory);
  if (here.Exists(kManual)) return;
  try {
    here.WriteFileBytes(kManual, data.ReadFileBytes(kManual, kLargestManual));
  } catch (const BasicError& failure) {
    std::fprintf(stderr, "tintor: %s could not be copied (error %d)\n", kManual, failure.number);
  }
}

void RunPage() {
  // The browser's file system starts with every permission masked off (files made 0000, which the file
  // layer then may not write again); a program on Linux starts with the usual 022.
  umask(022);
  OpenStorage(kWorkingDirectory);
  CopyMissingDataFiles();
  std::unique_ptr<WebBackend> backend = WebBackend::Open(kCanvas, kWorkingDirectory);
  WebBackend& web = *backend;
  Program program(std::move(backend), kWorkingDirectory);
  const PageSession session(program, web);
  RunTintor(program.editor());
}

}  // namespace

int main() {
  std::string failure;
  try {
    RunPage();
  } catch (const std::exception& problem) {
    failure = problem.what();
  } catch (const ExitRequested&) {
  }
  tintor_page_ended(failure.c_str());
  return 0;
}
