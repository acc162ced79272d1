#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dosfs/dos_names.h"
#include "dosfs/file_replacement.h"
#include "dosfs/held_files.h"
#include "format/print_items.h"

namespace tintor {

// How a name finds its file. Dos: the program's own names, as DOS showed them (below). AsGiven: a path from
// a command line, used exactly as it stands (relative to the directory, or absolute), case and all.
enum class FileNames { Dos, AsGiven };

// The current directory as DOS showed it to the program: a name finds an existing file whatever its case,
// a new file is created with its name in upper case, and failures are the numbered errors (53 missing,
// 54 short file, 61 disk full, 64 refused name, 75/76 unusable or missing path).
//
// The directory is opened once, when the services start, and every name is found from it: renamed or
// moved while the program runs (or a directory above it), it is still where the program's files are
// saved and loaded, and a typed name leads from it wherever it now is.
//
// Only regular files are used: a FIFO, a device or a socket under a name is refused with 75, and opening
// never waits for one. A read takes at most the bytes its format can use.
//
// Nothing the program writes replaces a file until it is complete: an image or text file is written as an
// unnamed file in the directory of the file it replaces (or, where the file system has no unnamed files,
// under a hidden temporary name) and put in the old one's place by one rename when done; a record file is
// worked on in memory and replaced at CloseFile. A crash or a full disk leaves the old file. A replaced
// file keeps its permissions.
// At most one file is open at a time; opening another abandons the one still open (after an error).
//
// A scratch file saved under a plain name (no directory in it) is held open once saved (see held_files.h),
// where the system can tell of every change made to its name behind the program's back. Not seen: a file
// system mounted over a held file's name, and a held file made longer by truncate() on its name alone (its
// next save leaves the added bytes). A delete or rename through these services, and any error met through
// a held descriptor, drop it.
class DosFiles {
 public:
  explicit DosFiles(std::filesystem::path directory, FileNames names = FileNames::Dos);
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;
  DosFiles(DosFiles&&) noexcept;

  // BSV files: the 7-byte header and `length` bytes from the start of the buffer.
  void SaveImageFile(std::string_view name, std::span<const std::uint8_t> buffer, std::size_t length,
                     FileKind kind = FileKind::User);
  // Reads the header, then as many bytes as its length says. 53 missing, 54 shorter than the header says,
  // 5 (nothing read) when the length says more than the buffer holds.
  void LoadImageFile(std::string_view name, std::span<std::uint8_t> buffer);

  // The 256 records of 128 bytes of a palette file; a missing file is created empty; nothing is ever
  // shortened. Records 1..256; the bytes past those a palette file uses are never read, only kept.
  void OpenRecordFile(std::string_view name);
  std::int32_t ReadRecordValue(int record_number);
  void WriteRecordValue(int record_number, std::int32_t value);

  // Bytes for reading, of which at most the first `readable_bytes` are read (ReadByte gives 0 past them);
  // a missing file is created empty. FileLength is the whole file's length.
  void OpenByteFile(std::string_view name, std::size_t readable_bytes);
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
  // Runs `writes`, then puts every file they wrote as a user's file (SaveImageFile, CloseFile,
  // WriteFileBytes; not a scratch file, a delete or a rename) in its place together with the others:
  // each is written whole, synced and checked before the first of them replaces its old file (see
  // Replacements). When `writes` fail, every old file is left as it was, and so is every file when putting
  // them in place fails before the first rename; that failure is thrown as a ReplacementFailure naming the
  // file.
  void ReplaceTogether(const std::function<void()>& writes);
  void DeleteFile(std::string_view name);
  // Gives the file the new name, replacing a file of that name in one step (it holds the old content or
  // the new, never neither). Across file systems the content is copied beside the old file first, and the
  // file under the old name is removed only once the new name holds it.
  void RenameFile(std::string_view old_name, std::string_view new_name);

  // Deletes one of the program's own scratch files when it is there. It never fails: a scratch file that
  // cannot be deleted (in a read-only directory, say) stays where it is.
  void DeleteScratchFile(std::string_view name);
  // Removes the hidden temporary files that a save cut short by a crash left in the directory: only the
  // program's own (its name pattern, a regular file of this user) and only stale ones, so that a save
  // another editor has under way in the same directory is never touched.
  void RemoveStaleTemporaries();

  // For tests and the program's own checks: the path, from the directory, that a DOS name finds (the
  // existing file whatever its case, else the upper-case name), and whether such a file exists.
  std::filesystem::path Resolve(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // What stands under the name now (see Standing); Unknown for a name refused or out of reach.
  Standing WhatStands(std::string_view name) const;
  // The directory's path as it was when the program opened it, for messages: it may have moved since, and
  // nothing is found by it.
  const std::filesystem::path& DirectoryPath() const { return path_; }

 private:
  struct OpenFile;
  Lookup Find(std::string_view name) const;
  // The place of the name; the numbered error when the name is refused or its directory cannot be reached.
  Place Locate(std::string_view name) const;
  enum class OpenMode { Records, Bytes };
  void OpenForReading(std::string_view name, OpenMode mode, std::size_t readable_bytes);
  void SaveScratchFile(std::string_view name, std::span<const std::span<const std::uint8_t>> pieces,
                       std::size_t length);
  // Puts a user's file in place now, or with the others at the end of ReplaceTogether.
  void Finish(std::unique_ptr<Replacement> replacement, std::string_view name);

  WorkingDirectory directory_;
  std::filesystem::path path_;
  FileNames names_ = FileNames::Dos;
  std::unique_ptr<OpenFile> open_;
  HeldScratchFiles held_{directory_.fd.get()};
  std::optional<Replacements> together_;
  // The bytes of an image file on their way to the caller's buffer.
  std::vector<std::uint8_t> image_bytes_;
};

}  // namespace tintor
