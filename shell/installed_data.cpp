#include "shell/installed_data.h"

#include <system_error>

#include "editor/scratch_files.h"
#include "platform/basic_error.h"
#include "platform/dos_files.h"

namespace tintor {

namespace {

// TOOLS.ICO is at most a whole BSV file; DEFAULT.PAL is read up to its last record.
constexpr std::size_t kLargestStartupFile = 7 + 64004;

const char* const kStartupFiles[] = {kDefaultPaletteFile, kToolsFile};

}  // namespace

std::optional<std::filesystem::path> InstalledDataDirectory(const std::filesystem::path& executable,
                                                            const std::filesystem::path& relative_data) {
  const std::filesystem::path data = (executable.parent_path() / relative_data).lexically_normal();
  std::error_code error;
  for (const char* name : kStartupFiles) {
    if (!std::filesystem::is_regular_file(data / name, error)) return std::nullopt;
  }
  return data;
}

std::vector<std::string> CopyMissingStartupFiles(const std::filesystem::path& data,
                                                 const std::filesystem::path& working) {
  DosFiles installed(data, FileNames::AsGiven);
  DosFiles here(working);
  std::vector<std::string> failures;
  for (const char* name : kStartupFiles) {
    if (here.Exists(name)) continue;
    // The program has not started: a file it cannot copy is told on standard error, and it starts as it
    // would without the file.
    try {
      here.WriteFileBytes(name, installed.ReadFileBytes(name, kLargestStartupFile));
    } catch (const BasicError& failure) {
      failures.push_back(std::string(name) + " could not be copied into " + working.string() + " (error " +
                         std::to_string(failure.number) + ")");
    }
  }
  return failures;
}

}  // namespace tintor
