#include "platform/dos_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/basic_error.h"

namespace tintor {

namespace {

namespace fs = std::filesystem;

// The longest name a Linux file system takes for one path component.
constexpr std::size_t kMaxComponentBytes = 255;

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return UpperAscii(c); });
  return upper;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

bool CharacterDosRefuses(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) return true;
  return std::string_view("*?<>|\"").find(c) != std::string_view::npos;
}

// The components of a typed name. Nothing when the file system would refuse the name.
std::optional<std::vector<std::string>> SplitName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::vector<std::string> components;
  std::string current;
  for (const char c : name) {
    if (CharacterDosRefuses(c)) return std::nullopt;
    if (c == '/' || c == '\\') {
      if (!current.empty()) components.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // A name ending in a separator names no file.
  if (current.empty()) return std::nullopt;
  components.push_back(std::move(current));
  for (const std::string& component : components) {
    if (component.size() > kMaxComponentBytes) return std::nullopt;
  }
  return components;
}

// The entry of the directory that the typed component names: the one spelt exactly so, else one that
// differs only in case (the upper-case spelling first, then the first in order), else nothing.
std::optional<std::string> FindIgnoringCase(const fs::path& directory, const std::string& component) {
  if (component == "." || component == ".." || EntryExists(directory / component)) return component;
  std::error_code error;
  fs::directory_iterator entries(directory, error);
  if (error) return std::nullopt;
  std::vector<std::string> matches;
  for (const fs::directory_entry& entry : entries) {
    std::string entry_name = entry.path().filename().string();
    if (SameIgnoringCase(entry_name, component)) matches.push_back(std::move(entry_name));
  }
  if (matches.empty()) return std::nullopt;
  const std::string upper = UpperAscii(component);
  if (std::find(matches.begin(), matches.end(), upper) != matches.end()) return upper;
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::optional<fs::path> ResolveInDirectory(const fs::path& directory, std::string_view name) {
  const std::optional<std::vector<std::string>> components = SplitName(name);
  if (!components) return std::nullopt;
  fs::path path = directory;
  for (std::size_t i = 0; i < components->size(); ++i) {
    const std::string& component = (*components)[i];
    const bool last = i + 1 == components->size();
    const std::optional<std::string> found = FindIgnoringCase(path, component);
    // A directory that is not there keeps the name as typed; the operation will report the path.
    path /= found ? *found : (last ? UpperAscii(component) : component);
  }
  return path;
}

bool IsPlainName(std::string_view name) {
  return name.find_first_of("/\\") == std::string_view::npos;
}

bool EntryExists(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool IsDirectory(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// 76 "path not found" when the path leads nowhere: a missing directory, or a file standing where a
// directory was named. 75 "path/file access error" when the path leads somewhere that cannot be used: no
// permission, a read-only disk, a directory where a file was named, and whatever else the system reports.
// A full disk (or a file past the size limit) is 61.
int ErrorNumberFor(int errno_value, const fs::path& path, Missing missing) {
  switch (errno_value) {
    case ENOENT:
      return missing == Missing::FileNotFound && IsDirectory(path.parent_path()) ? error::kFileNotFound
                                                                                 : error::kPathNotFound;
    case ENOTDIR:
    case ELOOP:
      return error::kPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return error::kBadFileName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::kDiskFull;
    default:  // EACCES, EPERM, EROFS, EISDIR, EBUSY, ETXTBSY, EIO, ...
      return error::kPathFileAccessError;
  }
}

void ThrowFor(int errno_value, const fs::path& path, Missing missing) {
  throw BasicError{ErrorNumberFor(errno_value, path, missing)};
}

}  // namespace tintor
