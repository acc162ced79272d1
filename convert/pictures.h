#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "convert/command_line.h"
#include "dosfs/dos_files.h"
#include "format/colour_list.h"
#include "format/mrg_statements.h"
#include "format/picture.h"

namespace tintor {

// A bound on what is read into memory; the pictures' own limit on their pixels comes after it.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{256} << 20;

// The picture formats' readers: the size a file's header gives, and the part `kept` (inside the picture)
// decoded. A BSV block holds colour indices alone: they get the colours of `palette`, which the others
// leave aside.
PictureSize BsvSize(std::span<const std::uint8_t> bytes);
Picture ReadBsv(std::span<const std::uint8_t> bytes, const PictureRegion& kept, const ColourList& palette);
Picture ReadPng(std::span<const std::uint8_t> bytes, const PictureRegion& kept, const ColourList& palette);
Picture ReadGif(std::span<const std::uint8_t> bytes, const PictureRegion& kept, const ColourList& palette);

// The writers of an indexed picture: PNG (its palette in its order), BSV (the block as the editor's Save
// writes it, or what the options ask for a BASIC program), MRG (the editor's statements, from (0, 0)).
void WritePng(DosFiles& files, const std::string& name, const Picture& picture, const Options& options);
void WriteBsv(DosFiles& files, const std::string& name, const Picture& picture, const Options& options);
void WriteMrg(DosFiles& files, const std::string& name, const Picture& picture, const Options& options);

}  // namespace tintor
