#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/command_line.h"
#include "dosfs/dos_files.h"
#include "format/colour_list.h"
#include "format/picture.h"

namespace tintor {

// The converter's formats, one row each in the table of file_formats.cpp: a type added here without its
// row there stops the build.
enum class FileType { Png, Gif, Bsv, Mrg, Bas, Pal, Gpl, Hex };

// A program (a BASIC source) is written from a picture or from a palette.
enum class FormatKind { Picture, Palette, Program };

// What a format's files keep of a picture's colours: its palette, or colour indices alone, which a program
// shows in the palette it sets.
enum class Colours { Own, IndicesAlone };

// How a picture format is read and written; a step it does not do is null.
struct PictureCodec {
  // The size the header gives, before any pixel is decoded.
  PictureSize (*size)(std::span<const std::uint8_t> bytes) = nullptr;
  // The part `kept` of the picture; indices alone get the colours of `palette`.
  Picture (*read)(std::span<const std::uint8_t> bytes, const PictureRegion& kept,
                  const ColourList& palette) = nullptr;
  void (*write)(DosFiles& files, const std::string& name, const Picture& picture,
                const Options& options) = nullptr;
};

// How a palette format is read and written; a step it does not do is null.
struct PaletteCodec {
  ColourList (*read)(std::span<const std::uint8_t> bytes) = nullptr;
  void (*write)(DosFiles& files, const std::string& name, const ColourList& colours,
                const Options& options) = nullptr;
};

struct FileFormat {
  FileType type = FileType::Png;
  std::string_view extension;  // in lower case, with its dot
  FormatKind kind = FormatKind::Picture;
  Colours colours = Colours::Own;
  // What holds at most a 320 x 200 screen, in the words of a refusal; empty when a picture of any size goes.
  std::string_view screen_sized;
  std::size_t most_bytes_read = 0;  // past what its reader uses, so that a file too long is told
  PictureCodec picture;
  PaletteCodec palette;

  bool Read() const { return picture.read != nullptr || palette.read != nullptr; }
  bool Written() const { return picture.write != nullptr || palette.write != nullptr; }
  // The name a message gives the format: "GIF", "MRG".
  std::string Name() const;
};

const FileFormat& FormatOf(FileType type);

// The type a file name's extension names, whatever its case.
std::optional<FileType> FileTypeOf(std::string_view name);

// The extensions of every format of the kind (of every format without one), as a message lists them:
// ".pal, .gpl, .hex".
std::string ExtensionsOf(std::optional<FormatKind> kind = std::nullopt);

// A picture file read as far as its size: its bytes and the size its header gives, no pixel decoded yet.
struct PictureFile {
  std::string name;
  FileType type = FileType::Png;
  std::vector<std::uint8_t> bytes;
  PictureSize size;
};

// Each of these tells a file's failure as a FileProblem of that file.
PictureFile OpenPicture(DosFiles& files, const std::string& name, FileType type);
// The part `kept` (inside the picture) of the file's picture, decoded; indices alone get the colours of
// `palette`.
Picture ReadPicture(const PictureFile& file, const PictureRegion& kept, const ColourList& palette);
void WritePicture(DosFiles& files, const std::string& name, FileType type, const Picture& picture,
                  const Options& options);
// A palette file of any type as its colours at 8 bits.
ColourList ReadPalette(DosFiles& files, const std::string& name, FileType type);
void WritePalette(DosFiles& files, const std::string& name, FileType type, const ColourList& colours,
                  const Options& options);

}  // namespace tintor
