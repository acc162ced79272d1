#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tintor {

// How the program's names find files in its directory as DOS found them, and how the system's failures
// become the numbered errors the program knows.

// What a missing file means for the operation that met it: an operation that needs the file reports
// "file not found"; one that creates it can only have missed a directory on the way.
enum class Missing { FileNotFound, PathNotFound };

// The host path a typed name finds in the directory: an existing entry whatever its case (the one spelt
// exactly so, else the upper-case spelling, else the first in order), else the name in upper case as DOS
// created it. "\" separates directories as well as "/", and a leading separator names the directory
// itself, the only drive the program has. Nothing when the file system would refuse the name.
std::optional<std::filesystem::path> ResolveInDirectory(const std::filesystem::path& directory,
                                                        std::string_view name);

// A name with no directory in it.
bool IsPlainName(std::string_view name);

bool EntryExists(const std::filesystem::path& path);
bool IsDirectory(const std::filesystem::path& path);

// The numbered error for a failed system call on the path: 53 or 76 when something is missing (as
// `missing` says, and by whether the directory is there), 64 for a name refused, 61 for a full disk,
// 75 for everything else that cannot be used.
int ErrorNumberFor(int errno_value, const std::filesystem::path& path, Missing missing);
[[noreturn]] void ThrowFor(int errno_value, const std::filesystem::path& path, Missing missing);

}  // namespace tintor
