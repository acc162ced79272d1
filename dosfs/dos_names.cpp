#include "dosfs/dos_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "dosfs/file_parts.h"

namespace tintor {

namespace {

namespace fs = std::filesystem;

// The longest name a Linux file system takes for one path component, and for a whole path.
constexpr std::size_t kMaxComponentBytes = 255;
constexpr std::size_t kMaxPathBytes = 4095;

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
  if (name.empty() || name.size() > kMaxPathBytes) return std::nullopt;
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
std::optional<std::string> FindIgnoringCase(int directory, const std::string& component) {
  const auto there = [&] {
    struct stat status {};
    return ::fstatat(directory, component.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
  };
  if (component == "." || component == ".." || there()) return component;
  // A file put where the files live from outside (a folder on disk behind the browser's memory) is found
  // as one put in the directory itself.
  if (TakeOutsideChanges(directory) && there()) return component;
  std::vector<std::string> matches;
  for (std::string& entry : EntriesOf(directory)) {
    if (SameIgnoringCase(entry, component)) matches.push_back(std::move(entry));
  }
  if (matches.empty()) return std::nullopt;
  const std::string upper = UpperAscii(component);
  if (std::find(matches.begin(), matches.end(), upper) != matches.end()) return upper;
  return *std::min_element(matches.begin(), matches.end());
}

// A directory to find names in: open for listing where it may be listed, else (where the system can)
// only as a way to the files it holds.
int OpenDirectoryAt(int directory, const char* name) {
  const int fd = ::openat(directory, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
  if (fd < 0 && errno == EACCES) return ::openat(directory, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
  return fd;
}

}  // namespace

WorkingDirectory OpenWorkingDirectory(const fs::path& path) {
  WorkingDirectory directory{Descriptor(OpenDirectoryAt(AT_FDCWD, path.c_str()))};
  if (directory.fd.get() < 0) directory.failure = errno;
  return directory;
}

Lookup FindDosName(const WorkingDirectory& directory, std::string_view name) {
  const std::optional<std::vector<std::string>> components = SplitName(name);
  if (!components) return {};
  if (directory.fd.get() < 0) return {std::nullopt, directory.failure};
  Descriptor owned;
  int at = directory.fd.get();
  std::string path;
  for (std::size_t i = 0;; ++i) {
    const std::string& component = (*components)[i];
    const bool last = i + 1 == components->size();
    const std::optional<std::string> found = FindIgnoringCase(at, component);
    // A directory that is not there keeps the name as typed, for the opening to report.
    std::string entry = found ? *found : (last ? UpperAscii(component) : component);
    path += (path.empty() ? "" : "/") + entry;
    if (last) return {Place(std::move(owned), at, std::move(entry), std::move(path))};
    Descriptor next(OpenDirectoryAt(at, entry.c_str()));
    if (next.get() < 0) return {std::nullopt, errno};
    owned = std::move(next);
    at = owned.get();
  }
}

Lookup FindGivenPath(const WorkingDirectory& directory, std::string_view name) {
  // A path the system cannot even hold is refused as DOS refused a bad name.
  if (name.empty() || name.find('\0') != std::string_view::npos) return {};
  const fs::path given{std::string(name)};
  // A path ending in a separator names the directory itself.
  std::string entry = given.has_filename() ? given.filename().string() : ".";
  const fs::path parent = given.parent_path();
  if (!given.is_absolute() && directory.fd.get() < 0) return {std::nullopt, directory.failure};
  if (parent.empty()) return {Place(Descriptor(), directory.fd.get(), std::move(entry), std::string(name))};
  // An absolute directory is opened as it stands; a relative one from the working directory.
  Descriptor opened(OpenDirectoryAt(directory.fd.get(), parent.c_str()));
  if (opened.get() < 0) return {std::nullopt, errno};
  return {Place(std::move(opened), -1, std::move(entry), std::string(name))};
}

bool IsPlainName(std::string_view name) {
  return name.find_first_of("/\\") == std::string_view::npos;
}

bool EntryExists(const Place& place) {
  struct stat status {};
  return ::fstatat(place.directory(), place.entry(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace tintor
