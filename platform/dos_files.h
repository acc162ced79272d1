#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_area.h"

namespace tintor {

// Scratch files are rewritten at every view switch; the user's files are what the user came for.
// A user file is synced before it replaces the old one; a scratch file of the same length is overwritten
// in place (its blocks are allocated already, so a full disk cannot cut it short).
enum class FileKind { User, Scratch };

// How a name finds its file. Dos: the program's own names, as DOS showed them (below). AsGiven: a path from
// a command line, used exactly as it stands (relative to the directory, or absolute), case and all.
enum class FileNames { Dos, AsGiven };

// The current directory as DOS showed it to the program: a name finds an existing file whatever its case,
// a new file is created with its name in upper case, and failures are the numbered errors (53 missing,
// 54 short file, 61 disk full, 64 refused name, 75/76 unusable or missing path).
//
// Nothing the program writes replaces a file until it is complete: an image or text file is written under
// a temporary name in the same directory and renamed over the old one when done; a record or byte file is
// worked on in a copy that replaces the file at CloseFile. A crash or a full disk leaves the old file.
// At most one file is open at a time; opening another abandons the one still open (after an error).
class DosFiles {
 public:
  explicit DosFiles(std::filesystem::path directory, FileNames names = FileNames::Dos);
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // BSV files: the 7-byte header and `length` bytes from the start of the buffer.
  void SaveImageFile(std::string_view name, std::span<const std::uint8_t> buffer, std::size_t length,
                     FileKind kind = FileKind::User);
  // Reads the header, then as many bytes as its length says. 53 missing, 54 shorter than the header says,
  // 5 (nothing read) when the length says more than the buffer holds.
  void LoadImageFile(std::string_view name, std::span<std::uint8_t> buffer);

  // 128-byte records; a missing file is created empty; nothing is ever shortened.
  void OpenRecordFile(std::string_view name);
  std::int32_t ReadRecordValue(int record_number);
  void WriteRecordValue(int record_number, std::int32_t value);

  void OpenByteFile(std::string_view name);
  std::int64_t FileLength() const;
  std::uint8_t ReadByte();

  // Text for writing; replaces an existing file when closed.
  void OpenTextFile(std::string_view name);
  void PrintToFile(const Item& item, LineEnd ending);

  // Whole files for formats that are read and written in memory (PNG, text palettes). A read takes at most
  // `max_bytes`; it opens only a regular file (75 otherwise, never a wait on a FIFO); 53 when missing. A
  // write replaces the old file only once complete, as a user's file.
  std::vector<std::uint8_t> ReadFileBytes(std::string_view name, std::size_t max_bytes);
  void WriteFileBytes(std::string_view name, std::span<const std::uint8_t> bytes);

  void CloseFile();
  void DeleteFile(std::string_view name);
  void RenameFile(std::string_view old_name, std::string_view new_name);

  // For tests and the program's own checks: the host path a DOS name resolves to (the existing file
  // whatever its case, else the upper-case name), and whether such a file exists.
  std::filesystem::path Resolve(std::string_view name) const;
  bool Exists(std::string_view name) const;
  const std::filesystem::path& Directory() const { return directory_; }

 private:
  struct OpenFile;
  std::optional<std::filesystem::path> Find(std::string_view name) const;

  std::filesystem::path directory_;
  FileNames names_ = FileNames::Dos;
  std::unique_ptr<OpenFile> open_;
};

}  // namespace tintor
