// TINTOR, the QuickBASIC graphics generator. Reads no command line: the real window, or, when
// TINTOR_SESSION names a session script, the same program driven by the script with no display. Installed
// (as tintor), it first copies its start-up files into the working directory where they are missing.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "editor/program.h"
#include "platform/basic_error.h"
#include "platform/exit_signals.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/dispatcher.h"
#include "shell/installed_data.h"

namespace {

using namespace tintor;

// The session's backend, when a script drives the program, is also asked how the session ended.
std::unique_ptr<Backend> OpenBackend(const std::filesystem::path& directory,
                                     const HeadlessBackend*& session) {
  if (const char* script = std::getenv("TINTOR_SESSION"); script != nullptr && *script != '\0') {
    auto headless = std::make_unique<HeadlessBackend>(LoadSessionScript(script), directory);
    session = headless.get();
    return headless;
  }
  std::string why;
  std::unique_ptr<Backend> window = OpenSdlBackend(why);
  if (!window) {
    std::fprintf(stderr,
                 "tintor: no display to open a window on (%s); to run a session script without one: "
                 "TINTOR_SESSION=examples/demo.txt tintor16\n",
                 why.c_str());
  }
  return window;
}

// An installed program brings its start-up files into the working directory when they are missing there.
void CopyInstalledStartupFiles(const std::filesystem::path& directory) {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const std::optional<std::filesystem::path> data =
      InstalledDataDirectory(executable, TINTOR_RELATIVE_DATA_DIR);
  if (!data) return;
  for (const std::string& failure : CopyMissingStartupFiles(*data, directory)) {
    std::fprintf(stderr, "tintor: %s\n", failure.c_str());
  }
}

int RunProgram() {
  const std::filesystem::path directory = std::filesystem::current_path();
  CopyInstalledStartupFiles(directory);
  const HeadlessBackend* session = nullptr;
  std::unique_ptr<Backend> backend = OpenBackend(directory, session);
  if (!backend) return EXIT_FAILURE;
  InstallExitSignals();
  Program program(std::move(backend), directory);
  try {
    RunTintor(program.editor());
  } catch (const SessionEnded&) {
    // The script ran out: the session ends where the program stands.
  }
  if (session != nullptr && !session->OutputFailure().empty()) {
    std::fprintf(stderr, "tintor: %s\n", session->OutputFailure().c_str());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main() {
  try {
    return RunProgram();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "tintor: %s\n", failure.what());
  }
  return EXIT_FAILURE;
}
