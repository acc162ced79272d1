/*
 * Holds what the converter knows of each file format in one table built at compile time, and
 * reaches the readers and writers through it. RowOf describes one type, CountTypes finds how many
 * there are, and kFormats stores the rows so that a type's value is its index. Lookups by name and
 * the lists in messages walk the same table. The functions at the end call a row's function
 * pointers inside OnFile, which turns format and file layer errors into a FileProblem naming the
 * file. They do not test for null pointers, so callers must first have checked that the format
 * does that step.
 */
#include "convert/file_formats.h"

#include <algorithm>
#include <array>

#include "convert/basic_files.h"
#include "convert/file_problem.h"
#include "convert/palettes.h"
#include "convert/pictures.h"
#include "format/bsv_format.h"
#include "format/giflib_reader.h"
#include "format/image_block.h"
#include "format/png_format.h"

namespace tintor {

namespace {

// Each type's row: type, extension, kind, colours kept, what holds at most a screen, the most bytes read,
// the picture's size, reader and writer, the palette's reader and writer. The switch has no default, so a
// type added to FileType without its row here stops the build; messages list the types in this order.
constexpr std::optional<FileFormat> RowOf(FileType type) {
  constexpr PictureCodec kNoPicture{nullptr, nullptr, nullptr};
  constexpr PaletteCodec kNoPalette{nullptr, nullptr};
  // One byte over the limit is asked for, so that a file too long shows itself: a 2 MiB text
  // palette gives 1048577 bytes, which the reader's check against 1048576 refuses. Reading exactly
  // the limit would pass off a cut file as whole.
  constexpr std::size_t kTextPalette = kMaxTextPaletteBytes + 1;
  constexpr std::size_t kPictureFile = kMaxPictureFileBytes + 1;
  switch (type) {
    case FileType::Png:
      return FileFormat{type,
                        ".png",
                        FormatKind::Picture,
                        Colours::Own,
                        "",
                        kPictureFile,
                        {PngPictureSize, ReadPng, WritePng},
                        kNoPalette};
    // The null writer makes Written() false, and PlanFor then refuses a .gif output.
    case FileType::Gif:
      return FileFormat{type,
                        ".gif",
                        FormatKind::Picture,
                        Colours::Own,
                        "",
                        kPictureFile,
                        {GifPictureSizeWithGiflib, ReadGif, nullptr},
                        kNoPalette};
    // The fifth value becomes part of a sentence: "the picture is 640 x 480 pixels: a BSV block
    // holds at most 320 x 200".
    case FileType::Bsv:
      return FileFormat{type,
                        ".bsv",
                        FormatKind::Picture,
                        Colours::IndicesAlone,
                        "a BSV block",
                        kBsvHeaderBytes + kBlockBufferBytes,
                        {BsvSize, ReadBsv, WriteBsv},
                        kNoPalette};
    // Without a size step or a reader, Read() is false and PlanFor refuses the type as input, so
    // the 0 for bytes to read is not used.
    case FileType::Mrg:
      return FileFormat{type,
                        ".mrg",
                        FormatKind::Picture,
                        Colours::IndicesAlone,
                        "the screen of MRG statements",
                        0,
                        {nullptr, nullptr, WriteMrg},
                        kNoPalette};
    // The one row with both a picture writer and a palette writer; which of them runs depends on
    // the input's kind.
    case FileType::Bas:
      return FileFormat{type,
                        ".bas",
                        FormatKind::Program,
                        Colours::IndicesAlone,
                        "a block for PUT",
                        0,
                        {nullptr, nullptr, WriteBasicPicture},
                        {nullptr, WriteBasicPalette}};
    case FileType::Pal:
      return FileFormat{type, ".pal",       FormatKind::Palette, Colours::Own,
                        "",   kTextPalette, kNoPicture,          {ReadPal, WritePal}};
    case FileType::Gpl:
      return FileFormat{type, ".gpl",       FormatKind::Palette, Colours::Own,
                        "",   kTextPalette, kNoPicture,          {ReadGpl, WriteGpl}};
    case FileType::Hex:
      return FileFormat{type, ".hex",       FormatKind::Palette, Colours::Own,
                        "",   kTextPalette, kNoPicture,          {ReadHex, WriteHex}};
  }
  return std::nullopt;  // past the last type
}

// How many types there are: RowOf knows 0, 1, 2, ... up to the last.
constexpr std::size_t CountTypes() {
  // Stops at the first value without a row, so the enumerators must run on from 0 without gaps.
  // Png is 0 and Hex is 7, RowOf(8) gives nothing, and the count is 8.
  std::size_t count = 0;
  while (RowOf(static_cast<FileType>(count))) ++count;
  return count;
}

constexpr std::size_t kTypes = CountTypes();

// The table, indexed by the type.
constexpr std::array<FileFormat, kTypes> kFormats = [] {
  std::array<FileFormat, kTypes> rows{};
  // Each row lands at the index of its own type, which FormatOf relies on.
  for (std::size_t i = 0; i < kTypes; ++i) rows[i] = *RowOf(static_cast<FileType>(i));
  return rows;
}();

}  // namespace

// Drops the dot and raises ASCII letters only, whatever the locale: ".gif" gives "GIF".
std::string FileFormat::Name() const {
  std::string name(extension.substr(1));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  return name;
}

const FileFormat& FormatOf(FileType type) {
  return kFormats[static_cast<std::size_t>(type)];
}

std::optional<FileType> FileTypeOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.find_last_of("/");
  // A dot counts only in the last part of the path: `art.v2/picture` has its last dot before the
  // slash and so has no extension. A name such as `.png` does count as a PNG.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  for (const FileFormat& format : kFormats) {
    if (extension == format.extension) return format.type;
  }
  return std::nullopt;
}

// Given a kind, lists that kind alone, so .bas is absent from both the picture and the palette
// lists.
std::string ExtensionsOf(std::optional<FormatKind> kind) {
  std::string list;
  for (const FileFormat& format : kFormats) {
    if (kind && format.kind != *kind) continue;
    if (!list.empty()) list += ", ";
    list += format.extension;
  }
  return list;
}

PictureFile OpenPicture(DosFiles& files, const std::string& name, FileType type) {
  const FileFormat& format = FormatOf(type);
  return OnFile(name, [&] {
    PictureFile file{name, type, files.ReadFileBytes(name, format.most_bytes_read), {}};
    // Comes before the size step, so a file read only in part is never parsed. The bytes stay in
    // the result, and ReadPicture decodes from them without reading the file again.
    if (file.bytes.size() > kMaxPictureFileBytes) throw FormatError{"larger than 256 MiB"};
    file.size = format.picture.size(file.bytes);
    return file;
  });
}

Picture ReadPicture(const PictureFile& file, const PictureRegion& kept, const ColourList& palette) {
  return OnFile(file.name, [&] { return FormatOf(file.type).picture.read(file.bytes, kept, palette); });
}

void WritePicture(DosFiles& files, const std::string& name, FileType type, const Picture& picture,
                  const Options& options) {
  OnFile(name, [&] { FormatOf(type).picture.write(files, name, picture, options); });
}

// The length limit on text is left to the format's reader; a .pal of binary records may be
// followed by other bytes.
ColourList ReadPalette(DosFiles& files, const std::string& name, FileType type) {
  const FileFormat& format = FormatOf(type);
  return OnFile(name, [&] { return format.palette.read(files.ReadFileBytes(name, format.most_bytes_read)); });
}

// The type must be a palette format or Bas, the rows with a palette writer.
void WritePalette(DosFiles& files, const std::string& name, FileType type, const ColourList& colours,
                  const Options& options) {
  OnFile(name, [&] { FormatOf(type).palette.write(files, name, colours, options); });
}

}  // namespace tintor
