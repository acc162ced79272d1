#include "shell/installed_data.h"

#include <system_error>

#include "dosfs/basic_error.h"
#include "dosfs/dos_files.h"
#include "editor/scratch_files.h"

namespace tintor {

namespace {

namespace fs = std::filesystem;

// The start-up files the data directory must hold, and the manual the welcome screen points to.
constexpr const char* kManualFile = "TINTOR.DOC";
const char* const kStartupFiles[] = {kDefaultPaletteFile, kToolsFile};

struct InstalledFile {
  const char* name;
  // TOOLS.ICO is at most a whole BSV file, DEFAULT.PAL is read up to its last record; the manual is text
  // of some tens of kilobytes.
  std::size_t largest_bytes;
  // An empty start-up file holds nothing (an older TINTOR left an empty DEFAULT.PAL where none was) and
  // makes the editor useless: it counts as missing. An empty manual is the user's.
  bool empty_counts_as_missing;
};
constexpr InstalledFile kCopiedFiles[] = {
    {kDefaultPaletteFile, 7 + 64004, true},
    {kToolsFile, 7 + 64004, true},
    {kManualFile, 1 << 20, false},
};

enum class Found { Missing, EmptyFile, File, NotAFile };

// What the working directory holds under the name (found whatever its case), links followed.
Found Look(const DosFiles& here, const InstalledFile& file) {
  if (!here.Exists(file.name)) return Found::Missing;
  std::error_code error;
  const fs::path path = here.DirectoryPath() / here.Resolve(file.name);
  if (!fs::is_regular_file(path, error)) return Found::NotAFile;
  return fs::file_size(path, error) == 0 && !error ? Found::EmptyFile : Found::File;
}

// Why a name that is there is left as it is and the file not copied.
std::string NotAFile(const DosFiles& here, const InstalledFile& file, const fs::path& working) {
  const fs::path path = here.DirectoryPath() / here.Resolve(file.name);
  const std::string where = path.filename().string() + " in " + working.string();
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) {
    return where + " is a link to " + fs::read_symlink(path, error).string() +
           ", which is not a file: it is left as it is, and nothing was copied";
  }
  return where + " is not a file: it is left as it is, and nothing was copied";
}

}  // namespace

std::optional<std::filesystem::path> InstalledDataDirectory(const std::filesystem::path& executable,
                                                            const std::filesystem::path& relative_data) {
  const fs::path data = (executable.parent_path() / relative_data).lexically_normal();
  std::error_code error;
  for (const char* name : kStartupFiles) {
    if (!fs::is_regular_file(data / name, error)) return std::nullopt;
  }
  return data;
}

std::vector<std::string> CopyMissingStartupFiles(const std::filesystem::path& data,
                                                 const std::filesystem::path& working) {
  DosFiles installed(data, FileNames::AsGiven);
  DosFiles here(working);
  std::vector<std::string> told;
  for (const InstalledFile& file : kCopiedFiles) {
    const Found found = Look(here, file);
    if (found == Found::File || (found == Found::EmptyFile && !file.empty_counts_as_missing)) continue;
    if (found == Found::NotAFile) {
      told.push_back(NotAFile(here, file, working));
      continue;
    }
    std::error_code error;
    if (!fs::is_regular_file(data / file.name, error)) continue;  // an installation without the manual
    // The program has not started: a file it cannot copy is told on standard error, and it starts as it
    // would without the file.
    try {
      here.WriteFileBytes(file.name, installed.ReadFileBytes(file.name, file.largest_bytes));
    } catch (const BasicError& failure) {
      told.push_back(std::string(file.name) + " could not be copied into " + working.string() + " (error " +
                     std::to_string(failure.number) + ")");
    }
  }
  return told;
}

}  // namespace tintor
