#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_parts.h"

namespace tintor {

// A scratch file held open since its first save under `name`, which finds it at `path`.
struct HeldFile {
  std::string name;
  std::filesystem::path path;
  Descriptor fd;
  // The data length of its last save.
  std::size_t length = 0;
};

// The scratch files held open between their uses, so that each later save or load of one is one system
// call for the header and the data together, and one to learn what changed behind the program's back (see
// NameWatch). A held file whose name was touched is dropped before its next use, which then looks the name
// up as for any other file and meets what that finds (the same error at the same step); when the directory
// or its path changed, or changes were lost, nothing is held any more. Files are held only where a failed
// write is reported at the write itself, and only where the system can watch the names.
class HeldScratchFiles {
 public:
  explicit HeldScratchFiles(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // The file held under the name, once what changed since the last use is known; nullptr when none is.
  HeldFile* Find(std::string_view name);
  // Holds the file just saved open, when its name is a plain one that finds it exactly so (a name found
  // in another case, or through directories, is looked up again at every use). The save is done either way.
  void Hold(std::string_view name, const std::filesystem::path& path, std::size_t length);
  // A held file as its last save left it is read in one call, header and data together, straight into the
  // buffer. False when it is not so (or no longer the file held): the file is then read as any other.
  bool Load(HeldFile& held, std::span<std::uint8_t> buffer);

  [[noreturn]] void DropAndThrow(HeldFile& held, int errno_value);
  void Drop(const HeldFile& held);
  void Drop(const std::filesystem::path& path);

 private:
  void TakeChanges();

  std::filesystem::path directory_;
  // A few files at most, and what tells of changes to their names; no file is held once that could not be
  // had or has lost track.
  std::vector<HeldFile> held_;
  std::unique_ptr<NameWatch> watch_;
  bool holding_ = true;
};

}  // namespace tintor
