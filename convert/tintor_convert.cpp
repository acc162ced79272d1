// tintor-convert: pictures and palettes between TINTOR's QuickBASIC files and today's formats.
// tintor-convert --help tells how.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "convert/command_line.h"
#include "convert/conversion.h"
#include "convert/file_problem.h"
#include "dosfs/dos_files.h"

namespace {

constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

int Run(const std::vector<std::string_view>& arguments) {
  using namespace tintor;
  try {
    const Options options = ParseCommandLine(arguments);
    if (options.help) {
      // In one write, so that a reader that stops after the first line (grep -q) does not cut it short.
      static char whole_text[1 << 14];
      std::setvbuf(stdout, whole_text, _IOFBF, sizeof whole_text);
      std::fputs(HelpText().c_str(), stdout);
      return EXIT_SUCCESS;
    }
    DosFiles files(std::filesystem::current_path(), FileNames::AsGiven);
    // A picture and its palette take their places together, once both are complete, or neither does.
    std::vector<Warning> warnings;
    files.ReplaceTogether([&] { warnings = Convert(options, files); });
    for (const Warning& warning : warnings) {
      std::fprintf(stderr, "tintor-convert: %s: warning: %s\n", warning.file.c_str(), warning.text.c_str());
    }
    return EXIT_SUCCESS;
  } catch (const UsageError& error) {
    std::fprintf(stderr, "tintor-convert: %s\nTry 'tintor-convert --help'.\n", error.message.c_str());
    return kBadUsage;
  } catch (const FileProblem& problem) {
    std::fprintf(stderr, "tintor-convert: %s: %s\n", problem.file.c_str(), problem.reason.c_str());
    return kBadInput;
  } catch (const ReplacementFailure& failure) {
    std::fprintf(stderr, "tintor-convert: %s: %s\n", failure.name.c_str(), ReasonOf(failure.error).c_str());
    return kBadInput;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "tintor-convert: %s\n", failure.what());
    return kBadInput;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // argv + 1 leaves out the program's name.
  return Run(std::vector<std::string_view>(argv + 1, argv + argc));
}
