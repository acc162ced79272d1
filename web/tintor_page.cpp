// TINTOR as a web page: the same program on the web backend, in a working directory in memory that the
// page's script keeps in step with where the files live (the browser's storage, or a folder on disk). The
// script loads the directory before this starts, and shows, once the program has ended, that it has and
// how to start it again.
#include <emscripten.h>
#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "display/backend.h"
#include "display/web/web_backend.h"
#include "editor/program.h"
#include "shell/dispatcher.h"
#include "web/end_request.h"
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
// directory, to be copied into the working directory where it is missing.
constexpr const char* kDataDirectory = "/data";

void RunPage() {
  // The browser's file system starts with every permission masked off (files made 0000, which the file
  // layer then may not write again); a program on Linux starts with the usual 022.
  umask(022);
  OpenStorage(kWorkingDirectory, kDataDirectory);
  std::unique_ptr<WebBackend> backend = WebBackend::Open(kCanvas, kWorkingDirectory);
  WebBackend& web = *backend;
  Program program(std::make_unique<EndOnRequest>(std::move(backend)), kWorkingDirectory);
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
