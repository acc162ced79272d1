#pragma once

#include "editor/editor.h"
#include "editor/scratch_files.h"

namespace tintor {

// Switches between the windowed and the full view through FULL.BSV, NOTFULL.BSV and NFULL.BSV.
// Leaves no clip, the pointer shown again and the BlockBuffer holding the new view's picture (the whole
// picture after a switch to the full view, the canvas block after a switch back). ViewFlag changes only
// after the last file step, so a failed switch leaves it as it was.
void ViewToggle(Editor& editor);

// Capture a rectangle into the BlockBuffer and write all 64,004 bytes of it to a scratch file.
void SaveScratch(Editor& editor, const char* name, int x1, int y1, int x2, int y2);
// Read a scratch (or any BSV) file into the BlockBuffer and paste it with PSET.
void LoadAndPaste(Editor& editor, const char* name, int x, int y);

// The copy of the picture a preview is wiped with: the canvas block in the windowed view, the whole screen
// in the full view, taken into the BlockBuffer; and its paste (PSET) back at the place the view at the time
// of the paste gives it, (51, 1) or (0, 0), whatever block the buffer holds.
void CaptureViewCopy(Editor& editor);
void PasteViewCopy(Editor& editor);

}  // namespace tintor
