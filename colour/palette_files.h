#pragma once

#include <string_view>

#include "editor/editor.h"

namespace tintor {

// Reads records 1..256 of a PAL file into the table (bytes past the end read as 0; a missing file is
// created empty by the opening) and closes it.
void ReadPaletteFile(Editor& editor, std::string_view name, PaletteTable& table);
// Writes entries 0..255 as records 1..256 (a new file is 32,644 bytes; an existing one is never shortened).
void WritePaletteFile(Editor& editor, std::string_view name, const PaletteTable& table);
// One record of a PAL file (entry `index`), as the palette editor's reset reads it.
std::int32_t ReadPaletteEntry(Editor& editor, std::string_view name, int index);

// The Save command's palette form.
Next SavePalette(Editor& editor);
// The Load command's key P.
Next LoadPalette(Editor& editor);
// The GIF reader's offer to keep the picture's palette (GifPalette) as a PAL file.
Next SaveGifPalette(Editor& editor);

}  // namespace tintor
