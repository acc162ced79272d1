#pragma once

#include <string_view>

#include "editor/editor.h"

namespace tintor {

// Writes entries 0..255 as records 1..256 (a new file is 32,644 bytes; an existing one is never shortened).
void WritePaletteFile(Editor& editor, std::string_view name, const PaletteTable& table);

// DEFAULT.PAL as start-up reads it. A folder that has none, or an empty one, has the VGA colours (the
// colours DEFAULT.PAL is made of): no file is created for it. A file that cannot be read is a numbered
// error, as for any file.
enum class DefaultPaletteFound { InFile, Missing, Empty };
struct DefaultPaletteRead {
  PaletteTable table{};
  DefaultPaletteFound found = DefaultPaletteFound::InFile;
};
DefaultPaletteRead ReadDefaultPalette(Editor& editor);
// Entry `index` of DEFAULT.PAL (its record index + 1), as the palette editor's reset reads it: the VGA
// colour where start-up took the VGA colours for a missing or empty DEFAULT.PAL.
std::int32_t DefaultPaletteEntry(Editor& editor, int index);

// The Save command's palette form.
Next SavePalette(Editor& editor);
// The Load command's key P.
Next LoadPalette(Editor& editor);
// The GIF reader's offer to keep the picture's palette (GifPalette) as a PAL file.
Next SaveGifPalette(Editor& editor);

}  // namespace tintor
