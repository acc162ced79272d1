/*
 * Serves presses on the colour selector through state kept in the editor: the strip's page and the
 * current colour, which the palette editor then edits.
 */
#include "colour/colour_selector.h"

#include "colour/colour_strip.h"
#include "colour/palette_editor.h"
#include "vga/rounding.h"

namespace tintor {

namespace {

constexpr int kPages = 16;

}  // namespace

void PageStep(Editor& editor) {
  const int y = editor.Py();
  // Adding 15 rather than subtracting 1 keeps the remainder from going negative: page 0 gives 15.
  if (y < 163) editor.PaletteStripPage = (editor.PaletteStripPage + kPages - 1) % kPages;
  if (y > 163) editor.PaletteStripPage = (editor.PaletteStripPage + 1) % kPages;
  DrawColourSelector(editor);
}

void ColourPick(Editor& editor, PickCaller caller) {
  editor.ClearClip();
  editor.HidePointer();
  editor.CurrentColour = editor.screen().ReadPixel(RoundHalfEven(editor.Px()), editor.Py());
  DrawColourSwatch(editor);
  editor.ShowPointer();
  if (editor.Buttons() == 2) RunPaletteEditor(editor);
  // Comes last because RunPaletteEditor clears the clip too.
  if (caller == PickCaller::Tool) editor.ClipToCanvas();
}

}  // namespace tintor
