// TINTOR, the QuickBASIC graphics generator. The real window, or, when TINTOR_SESSION names a session
// script, the same program driven by the script with no display. The command line holds nothing for the
// editor: --help and --version are answered, anything else is refused, before the working directory is
// touched. Installed (as tintor), once its window is open it copies its start-up files into the working
// directory where they are missing. One editor works in a folder at a time.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "display/backend.h"
#include "display/exit_signals.h"
#include "display/headless/headless_backend.h"
#include "display/sdl/message_box.h"
#include "display/sdl/sdl_backend.h"
#include "dosfs/folder_lock.h"
#include "editor/program.h"
#include "shell/dispatcher.h"
#include "shell/installed_data.h"

namespace {

using namespace tintor;

constexpr int kBadUsage = 2;

constexpr std::string_view kUsage = R"(Usage: tintor [--help | --version]

TINTOR is a paint program for 320 x 200 pictures of 256 colours that makes
pictures, palettes and drawing code for QuickBASIC programs: BSV blocks, MRG
source and PAL palettes; it also reads GIF87a pictures. It works in the folder
it is started in: it reads DEFAULT.PAL and TOOLS.ICO there, keeps its scratch
files there, and reads and writes your files there. TINTOR.DOC is its manual.
It takes no other arguments.

  --help     this text
  --version  the version

TINTOR_SESSION=FILE runs the session script FILE with no window.
Pictures and palettes of today's formats: tintor-convert --help.
)";

// What the command line asks for: the editor, or one of the answers that need no editor; for bad usage,
// the first argument that has no use.
enum class Request { Editor, Help, Version, BadUsage };
struct CommandLine {
  Request request = Request::Editor;
  std::string_view refused;
};

CommandLine ReadCommandLine(std::span<char* const> arguments) {
  if (arguments.empty()) return {};
  const std::string_view first = arguments.front();
  const bool help = first == "--help" || first == "-h";
  const bool version = first == "--version";
  if (arguments.size() > 1 && (help || version)) return {Request::BadUsage, arguments[1]};
  if (help) return {Request::Help, {}};
  if (version) return {Request::Version, {}};
  return {Request::BadUsage, first};
}

constexpr const char* kAlreadyRunning = "TINTOR is already running in this folder.";

// The session script TINTOR_SESSION names, when a script drives the program.
const char* SessionScript() {
  const char* script = std::getenv("TINTOR_SESSION");
  return script != nullptr && *script != '\0' ? script : nullptr;
}

// The session's backend, when a script drives the program, is also asked how the session ended.
std::unique_ptr<Backend> OpenBackend(const std::filesystem::path& directory,
                                     const HeadlessBackend*& session) {
  if (const char* script = SessionScript()) {
    auto headless = std::make_unique<HeadlessBackend>(LoadSessionScript(script), directory);
    session = headless.get();
    return headless;
  }
  std::string why;
  std::unique_ptr<Backend> window = OpenSdlBackend(why);
  if (!window) {
    std::fprintf(stderr,
                 "tintor: no display to open a window on (%s).\n"
                 "Start it in a desktop session, or over ssh with X forwarding (ssh -X). To run a session\n"
                 "script without a display: TINTOR_SESSION=FILE tintor (see tintor --help).\n",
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

// Nothing is copied into the directory for an editor that cannot start. A second editor in a folder would
// take the first one's scratch files, and with them the picture outside its canvas: it says so, where a
// user started from the desktop's menu sees it too, and ends before it touches anything there.
int RunProgram() {
  const std::filesystem::path directory = std::filesystem::current_path();
  const FolderLock lock(directory);
  if (lock.held() == FolderLock::Held::ByAnother) {
    std::fprintf(stderr, "tintor: %s\n", kAlreadyRunning);
    if (SessionScript() == nullptr) ShowMessageBox("TINTOR", kAlreadyRunning);
    return EXIT_FAILURE;
  }
  const HeadlessBackend* session = nullptr;
  std::unique_ptr<Backend> backend = OpenBackend(directory, session);
  if (!backend) return EXIT_FAILURE;
  CopyInstalledStartupFiles(directory);
  InstallExitSignals();
  Program program(std::move(backend), directory);
  ProgramEnd end;
  try {
    end = RunTintor(program.editor());
  } catch (const SessionEnded&) {
    // The script ran out: the session ends where the program stands.
  }
  if (!end.message.empty()) std::fprintf(stderr, "tintor: %s\n", end.message.c_str());
  if (session != nullptr && !session->OutputFailure().empty()) {
    std::fprintf(stderr, "tintor: %s\n", session->OutputFailure().c_str());
    return EXIT_FAILURE;
  }
  return end.failed ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine command_line =
      ReadCommandLine(std::span(argv, static_cast<std::size_t>(argc)).subspan(1));
  switch (command_line.request) {
    case Request::Help:
      std::fputs(kUsage.data(), stdout);
      return EXIT_SUCCESS;
    case Request::Version:
      std::puts("tintor " TINTOR_VERSION);
      return EXIT_SUCCESS;
    case Request::BadUsage:
      std::fprintf(stderr, "tintor: no use for the argument '%.*s'\n\n%s",
                   static_cast<int>(command_line.refused.size()), command_line.refused.data(), kUsage.data());
      return kBadUsage;
    case Request::Editor:
      break;
  }
  try {
    return RunProgram();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "tintor: %s\n", failure.what());
  }
  return EXIT_FAILURE;
}
