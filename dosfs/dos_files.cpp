/*
 * Serves the program's files by name, each name being resolved to a Place first. One file at a
 * time can be open; it is worked on as bytes in memory, and CloseFile writes it back only if
 * something was written. User files are written through a Replacement, committed at once or,
 * inside ReplaceTogether, gathered and put in place after the callback returns. Scratch images go
 * another way: they are held after a save, so that later saves and loads of the name can use the
 * held file, and deleting or renaming drops it first.
 */
#include "dosfs/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dosfs/basic_error.h"
#include "dosfs/dos_names.h"
#include "dosfs/file_parts.h"
#include "format/bsv_format.h"
#include "format/little_endian.h"
#include "format/number_format.h"
#include "format/pal_format.h"

namespace tintor {

namespace {

// The value is a little-endian 32-bit number at the start of its record; records themselves lie
// kRecordBytes apart.
constexpr std::size_t kRecordValueBytes = 4;
// A palette file: what the record file reads of a file, and the records it has.
constexpr std::size_t kRecordBytes = kPalRecordBytes;
constexpr std::size_t kRecordFileBytes = kPalFileBytes;
constexpr int kRecords = 256;

void CreateEmptyFile(const Place& place) {
  // O_EXCL makes this fail if something took the name after it was found missing, instead of
  // opening that file.
  Descriptor fd(::openat(place.directory(), place.entry(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) ThrowFor(errno, place, Missing::PathNotFound);
  if (const int failure = fd.Close()) ThrowFor(failure, place, Missing::PathNotFound);
}

// Gives the text PrintToFile appends: strings unchanged, numbers through the formatter of their
// type.
std::string FormatItem(const Item& item) {
  struct Formatter {
    std::string operator()(std::string_view text) const { return std::string(text); }
    std::string operator()(Integer number) const { return FormatInteger(number.value); }
    std::string operator()(Single number) const { return FormatReal(number.value); }
  };
  return std::visit(Formatter{}, item);
}

[[noreturn]] void ThrowMisuse() {
  throw BasicError{error::kIllegalFunctionCall};
}

}  // namespace

// The one open file: its bytes are worked on here and replace the file at CloseFile.
struct DosFiles::OpenFile {
  // The record calls need Records, ReadByte needs Bytes and PrintToFile needs Text; in another
  // mode they raise error 5.
  enum class Mode { Records, Bytes, Text };

  Mode mode = Mode::Records;
  // The name as given, and where it leads.
  std::string name;
  // Unset for a text file, whose Place goes straight into its replacement.
  std::optional<Place> target;
  // The first bytes of the file (as many as its format can use), and then what is written.
  std::vector<std::uint8_t> bytes;
  // The whole file as it was opened: its length, and the file itself, from which a replacement takes the
  // bytes past those read.
  std::uint64_t length = 0;
  // Holds no descriptor for a text file or one just created, and CloseFile then has no rest to
  // copy.
  Descriptor source;
  std::size_t read_position = 0;
  // While this is false CloseFile writes nothing, so a file that was only read stays untouched.
  bool written = false;
  // A text file is written under its temporary name from the start, so a name that cannot be written is
  // reported by OpenTextFile itself.
  std::unique_ptr<Replacement> replacement;
};

DosFiles::DosFiles(std::filesystem::path directory, FileNames names)
    : directory_(OpenWorkingDirectory(directory)), path_(std::move(directory)), names_(names) {}

// Defined here because destroying the open file needs the complete OpenFile type.
DosFiles::~DosFiles() = default;

DosFiles::DosFiles(DosFiles&&) noexcept = default;

Lookup DosFiles::Find(std::string_view name) const {
  return names_ == FileNames::Dos ? FindDosName(directory_, name) : FindGivenPath(directory_, name);
}

Place DosFiles::Locate(std::string_view name) const {
  Lookup found = Find(name);
  if (found.place) return std::move(*found.place);
  // Neither a place nor an errno means the name itself is unusable, which is error 64; an errno is
  // turned into a path error below.
  if (found.failure == 0) throw BasicError{error::kBadFileName};
  ThrowForPath(found.failure);
}

std::filesystem::path DosFiles::Resolve(std::string_view name) const {
  return Locate(name).path();
}

bool DosFiles::Exists(std::string_view name) const {
  const Lookup found = Find(name);
  return found.place && EntryExists(*found.place);
}

Standing DosFiles::WhatStands(std::string_view name) const {
  const Lookup found = Find(name);
  // A name that leads nowhere gives Unknown here, where Locate would throw.
  return found.place ? StandingOf(*found.place) : Standing::Unknown;
}

void DosFiles::SaveImageFile(std::string_view name, std::span<const std::uint8_t> buffer, std::size_t length,
                             FileKind kind) {
  // The header takes the length as 16 bits, so 65535 bytes is the longest image.
  if (length > buffer.size() || length > 0xFFFF) ThrowMisuse();
  const std::array<std::uint8_t, kBsvHeaderBytes> header =
      EncodeBsvHeader(static_cast<std::uint16_t>(length));
  const std::array<std::span<const std::uint8_t>, 2> pieces{std::span<const std::uint8_t>(header),
                                                            buffer.first(length)};
  // Scratch files do not pass through Finish, so even inside ReplaceTogether they are written at
  // once and are not undone with the others.
  if (kind == FileKind::Scratch) {
    SaveScratchFile(name, pieces, length);
    return;
  }
  auto replacement = std::make_unique<Replacement>(Locate(name), kind);
  replacement->Write(pieces);
  Finish(std::move(replacement), name);
}

void DosFiles::SaveScratchFile(std::string_view name, std::span<const std::span<const std::uint8_t>> pieces,
                               std::size_t length) {
  const std::size_t file_bytes = kBsvHeaderBytes + length;
  if (HeldFile* held = held_.Find(name)) {
    // Writing from offset 0 covers the old content only when the length is the same: 100 bytes of
    // data over a held 200 would leave 100 old bytes at the end.
    if (held->length == length) {
      if (const int failure = WriteAll(held->fd.get(), pieces, 0)) held_.DropAndThrow(*held, failure);
      return;
    }
    held_.Drop(*held);  // another length: written anew
  }
  const Place target = Locate(name);
  // Where the file cannot be overwritten in place it is replaced whole. The target is lent rather
  // than moved, since Hold still needs it afterwards.
  if (!OverwriteInPlace(target, pieces, file_bytes)) {
    ReplaceFile(target.Borrowed(), pieces, FileKind::Scratch, Durability::PageCache);
  }
  held_.Hold(name, target, length);
}

void DosFiles::LoadImageFile(std::string_view name, std::span<std::uint8_t> buffer) {
  if (HeldFile* held = held_.Find(name)) {
    // A held file that cannot serve the load is dropped, and the name is then looked up and read
    // like any other.
    if (held_.Load(*held, buffer)) return;
    held_.Drop(*held);
  }
  const Place target = Locate(name);
  const std::optional<ReadableFile> file = OpenExisting(target);
  if (!file) ThrowFor(ENOENT, target, Missing::FileNotFound);
  // The header first, then only the data it says, and only when the buffer holds that much.
  image_bytes_.resize(kBsvHeaderBytes + buffer.size());
  const std::span<std::uint8_t> bytes(image_bytes_);
  ssize_t got = ReadUpTo(file->fd.get(), bytes.first(kBsvHeaderBytes));
  // With less than a full header there is no length to go by, so the data read is skipped and
  // LoadBsv judges the short count.
  if (got == static_cast<ssize_t>(kBsvHeaderBytes)) {
    // This count includes the header, hence the subtraction in the next read.
    const std::size_t used = BsvBytesUsed(*DecodeBsvHeader(bytes), buffer.size());
    const ssize_t data = ReadUpTo(file->fd.get(), bytes.subspan(kBsvHeaderBytes, used - kBsvHeaderBytes));
    got = data < 0 ? data : got + data;
  }
  if (got < 0) ThrowFor(static_cast<int>(-got), target, Missing::FileNotFound);
  // A file cut short raises error 54; data too long for the buffer raises error 5.
  switch (LoadBsv(bytes.first(static_cast<std::size_t>(got)), buffer)) {
    case BsvLoad::Loaded:
      return;
    case BsvLoad::ShortFile:
      throw BasicError{error::kBadFileMode};
    case BsvLoad::LongerThanBuffer:
      ThrowMisuse();
  }
}

void DosFiles::OpenForReading(std::string_view name, OpenMode mode, std::size_t readable_bytes) {
  // A file still open is let go without its changes being written, as only CloseFile writes them.
  // If a step below throws, no file is left open.
  open_.reset();
  auto file = std::make_unique<OpenFile>();
  file->mode = mode == OpenMode::Records ? OpenFile::Mode::Records : OpenFile::Mode::Bytes;
  file->name = name;
  file->target = Locate(name);
  if (std::optional<ReadableFile> existing = OpenExisting(*file->target)) {
    // Only the first readable_bytes are kept in memory; the full length and the descriptor are
    // kept for FileLength and CloseFile.
    file->bytes = ReadFirstBytes(*existing, readable_bytes, *file->target);
    file->length = existing->length;
    file->source = std::move(existing->fd);
  } else {
    // Opening a missing file creates it empty on disk at once, even if nothing is ever written to
    // it.
    CreateEmptyFile(*file->target);
  }
  open_ = std::move(file);
}

void DosFiles::OpenRecordFile(std::string_view name) {
  OpenForReading(name, OpenMode::Records, kRecordFileBytes);
}

void DosFiles::OpenByteFile(std::string_view name, std::size_t readable_bytes) {
  OpenForReading(name, OpenMode::Bytes, readable_bytes);
}

std::int32_t DosFiles::ReadRecordValue(int record_number) {
  // Record numbers run from 1 to 256, while offsets count from 0.
  if (!open_ || open_->mode != OpenFile::Mode::Records || record_number < 1 || record_number > kRecords) {
    ThrowMisuse();
  }
  return PalRecordValue(open_->bytes, static_cast<std::size_t>(record_number - 1));
}

void DosFiles::WriteRecordValue(int record_number, std::int32_t value) {
  if (!open_ || open_->mode != OpenFile::Mode::Records || record_number < 1 || record_number > kRecords) {
    ThrowMisuse();
  }
  std::vector<std::uint8_t>& bytes = open_->bytes;
  const std::size_t offset = static_cast<std::size_t>(record_number - 1) * kRecordBytes;
  // Writing past the end fills the gap with zeros. The bytes grow only as far as the value's four,
  // not to the end of its record.
  if (bytes.size() < offset + kRecordValueBytes) bytes.resize(offset + kRecordValueBytes, 0);
  WriteLe32(bytes, offset, static_cast<std::uint32_t>(value));
  open_->written = true;
}

std::int64_t DosFiles::FileLength() const {
  if (!open_) ThrowMisuse();
  // The length is the larger when only the file's first part was read; the bytes are when records
  // were added past its end or text was printed.
  return static_cast<std::int64_t>(std::max<std::uint64_t>(open_->length, open_->bytes.size()));
}

std::uint8_t DosFiles::ReadByte() {
  if (!open_ || open_->mode != OpenFile::Mode::Bytes) ThrowMisuse();
  // Past the bytes read at opening this gives 0 each time and no error, so a 0 alone does not tell
  // the caller that the end was reached.
  if (open_->read_position >= open_->bytes.size()) return 0;
  return open_->bytes[open_->read_position++];
}

void DosFiles::OpenTextFile(std::string_view name) {
  open_.reset();
  auto file = std::make_unique<OpenFile>();
  file->mode = OpenFile::Mode::Text;
  file->name = name;
  file->replacement = std::make_unique<Replacement>(Locate(name), FileKind::User);
  file->written = true;  // even with nothing printed, closing leaves an empty file
  open_ = std::move(file);
}

void DosFiles::PrintToFile(const Item& item, LineEnd ending) {
  if (!open_ || open_->mode != OpenFile::Mode::Text) ThrowMisuse();
  const std::string text = FormatItem(item);
  std::vector<std::uint8_t>& bytes = open_->bytes;
  bytes.insert(bytes.end(), text.begin(), text.end());
  // A line ends with CR LF, as in DOS; without it the next item continues the same line.
  if (ending == LineEnd::End) bytes.insert(bytes.end(), {13, 10});
}

void DosFiles::CloseFile() {
  // Whatever happens below, the file is no longer open.
  const std::unique_ptr<OpenFile> file = std::move(open_);
  if (!file || !file->written) return;
  // A text file brought its replacement from OpenTextFile; a record file gets one only now that
  // there is something to write.
  if (!file->replacement) {
    file->replacement = std::make_unique<Replacement>(std::move(*file->target), FileKind::User);
  }
  const std::array<std::span<const std::uint8_t>, 1> pieces{std::span<const std::uint8_t>(file->bytes)};
  file->replacement->Write(pieces);
  // A record file is never shortened: what lies past the bytes it read is kept.
  if (file->source.get() >= 0) {
    file->replacement->CopyRest(file->source.get(), static_cast<off_t>(file->length));
  }
  Finish(std::move(file->replacement), file->name);
}

void DosFiles::Finish(std::unique_ptr<Replacement> replacement, std::string_view name) {
  // Within ReplaceTogether the replacement only joins the others here, so its file is not yet
  // changed when the writing call returns.
  if (together_) {
    together_->Add(std::move(replacement), std::string(name), Durability::Synced);
  } else {
    replacement->Commit(Durability::Synced);
  }
}

void DosFiles::ReplaceTogether(const std::function<void()>& writes) {
  // Nesting is refused: the inner call would replace the outer one's gathered files and end its
  // group.
  if (together_) ThrowMisuse();
  together_.emplace();
  // Whatever happens, the files not put in place are removed and later writes go on alone.
  struct Done {
    std::optional<Replacements>& together;
    ~Done() { together.reset(); }
  } done{together_};
  // An exception from the callback skips PutInPlace, so none of the files gathered so far replaces
  // its target.
  writes();
  together_->PutInPlace();
}

std::vector<std::uint8_t> DosFiles::ReadFileBytes(std::string_view name, std::size_t max_bytes) {
  const Place target = Locate(name);
  const std::optional<ReadableFile> file = OpenExisting(target);
  if (!file) ThrowFor(ENOENT, target, Missing::FileNotFound);
  return ReadFirstBytes(*file, max_bytes, target);
}

void DosFiles::WriteFileBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
  const std::array<std::span<const std::uint8_t>, 1> pieces{bytes};
  auto replacement = std::make_unique<Replacement>(Locate(name), FileKind::User);
  replacement->Write(pieces);
  Finish(std::move(replacement), name);
}

void DosFiles::DeleteFile(std::string_view name) {
  const Place target = Locate(name);
  // Dropped before the unlink, or a later save under this name could go to a held file that no
  // longer has one.
  held_.Drop(target);
  if (::unlinkat(target.directory(), target.entry(), 0) != 0) ThrowFor(errno, target, Missing::FileNotFound);
  if (const int failure = KeepDirectoryChanges(target.directory(), target.entry_name())) {
    ThrowFor(failure, target, Missing::FileNotFound);
  }
}

void DosFiles::RenameFile(std::string_view old_name, std::string_view new_name) {
  const Place source = Locate(old_name);
  Place target = Locate(new_name);
  // Either name may be held as a scratch file, and after the rename it would stand for the wrong
  // content.
  held_.Drop(source);
  held_.Drop(target);
  struct stat status {};
  if (::fstatat(source.directory(), source.entry(), &status, 0) != 0) {
    ThrowFor(errno, source, Missing::FileNotFound);
  }
  // Anything but a regular file, a directory for example, is refused with error 75 before
  // permissions or names change.
  if (!S_ISREG(status.st_mode)) throw BasicError{error::kPathFileAccessError};
  // The file takes the place, and so the permissions, of the one it replaces.
  if (::fchmodat(source.directory(), source.entry(), ModeForReplacing(target, FileKind::User), 0) != 0) {
    ThrowFor(errno, source, Missing::FileNotFound);
  }
  if (::renameat(source.directory(), source.entry(), target.directory(), target.entry()) == 0) {
    SyncDirectory(target.directory());
    if (const int failure = KeepDirectoryChanges(target.directory(), target.entry_name())) {
      ThrowFor(failure, target, Missing::PathNotFound);
    }
    return;
  }
  // EXDEV means the two names lie on different file systems, where a rename cannot work: the
  // content is copied and the old name removed. Other failures are final.
  if (errno != EXDEV) ThrowFor(errno, target, Missing::PathNotFound);
  CopyOver(source, std::move(target));
  // The target holds the content now; a file left under the old name as well loses nothing.
  ::unlinkat(source.directory(), source.entry(), 0);
}

void DosFiles::DeleteScratchFile(std::string_view name) {
  // A name that leads nowhere is passed over, and so is a failed unlink below: unlike DeleteFile,
  // this reports neither.
  const Lookup found = Find(name);
  if (!found.place) return;
  held_.Drop(*found.place);
  ::unlinkat(found.place->directory(), found.place->entry(), 0);
}

void DosFiles::RemoveStaleTemporaries() {
  // The qualifier picks the free function, since the plain name would find this member. Without an
  // open working directory nothing is done.
  if (directory_.fd.get() >= 0) tintor::RemoveStaleTemporaries(directory_.fd.get());
}

}  // namespace tintor
