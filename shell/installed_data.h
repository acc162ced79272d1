#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tintor {

// Where an installed program keeps its own files: the data directory at `relative_data` from the folder of
// its executable (../share/tintor beside bin/), when that holds the start-up files. Nothing for a program
// run from its build tree, whose start-up files are put beside it by ./run.
std::optional<std::filesystem::path> InstalledDataDirectory(const std::filesystem::path& executable,
                                                            const std::filesystem::path& relative_data);

// The program runs in the current directory, one folder per QuickBASIC project: each start-up file
// (DEFAULT.PAL, TOOLS.ICO) and the manual (TINTOR.DOC) that the working directory lacks, whatever the case
// of a name there, is copied into it from the data directory. An empty start-up file counts as missing;
// a user's own file is never written over, and a name that stands for no file (a link to nothing, a
// directory) is left as it is. Gives a line for each name left so and each file that could not be
// copied.
std::vector<std::string> CopyMissingStartupFiles(const std::filesystem::path& data,
                                                 const std::filesystem::path& working);

}  // namespace tintor
