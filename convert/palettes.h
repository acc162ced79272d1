#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "convert/command_line.h"
#include "dosfs/dos_files.h"
#include "format/colour_list.h"

namespace tintor {

// Far more than any palette of 256 colours in text, however commented.
inline constexpr std::size_t kMaxTextPaletteBytes = std::size_t{1} << 20;

// The palette formats' readers, each giving the colours at 8 bits. A .pal is read as JASC text when it
// starts as one, else as the editor's records (256 colours, 6-bit levels scaled).
ColourList ReadPal(std::span<const std::uint8_t> bytes);
ColourList ReadGpl(std::span<const std::uint8_t> bytes);
ColourList ReadHex(std::span<const std::uint8_t> bytes);

// The writers. A PAL file of records holds 256 entries, black past the colours given; --jasc makes it
// JASC-PAL text.
void WritePal(DosFiles& files, const std::string& name, const ColourList& colours, const Options& options);
void WriteGpl(DosFiles& files, const std::string& name, const ColourList& colours, const Options& options);
void WriteHex(DosFiles& files, const std::string& name, const ColourList& colours, const Options& options);

}  // namespace tintor
