#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor.h"

namespace tintor {

// The StatusLine: px - 51 as a real, py - 1 as an integer, then the word, then the end of the line.
void StatusLine(Editor& editor, std::string_view word);

enum class PanelResult { Stay, Leave };

// The end of every tool pass, on the last MouseState: in the windowed view a left or right press at x < 39
// turns the clip off and says Leave (the click stays for the main loop); a press on the selector strip picks
// a colour; a left press on the page arrows turns the page when the button comes up.
PanelResult PanelCheck(Editor& editor);

// Esc read now, or a new press of the middle button alone (Editor::TakeMiddlePress): switch views, and clip
// to the canvas again when back in the windowed view.
void EscOrMiddleToggle(Editor& editor);

// Where in the windowed view a tool counts the pointer as over the canvas.
using CanvasTest = bool (*)(double px, int py);

// True when the tool acts in this pass: over the canvas in the windowed view, or anywhere in the full view.
bool ActsHere(const Editor& editor, CanvasTest over_canvas = OverCanvas);

// Where in a pass a tool reads the keyboard for Esc (the middle button is tested at the same place).
enum class EscTest {
  EveryPass,             // after the tool's action or the clearing of the prompt area
  ActingPassAfterStep,   // only in passes where the tool acts, after its action
  ActingPassBeforeStep,  // only in passes where the tool acts, before its action looks at the buttons
};

// What a pass off the canvas (windowed view) does with the prompt area.
enum class OffCanvasPrompt { Clear, Keep };

// How a tool's passes differ from the common skeleton.
struct LoopRules {
  EscTest esc_test = EscTest::EveryPass;
  CanvasTest over_canvas = OverCanvas;
  OffCanvasPrompt off_canvas_prompt = OffCanvasPrompt::Clear;
  // Run in passes off the canvas, after the prompt area's rule.
  std::function<void()> off_canvas{};
};

// The skeleton shared by the interactive tools: show the pointer and clip to the canvas, then repeat passes:
// read the mouse; print the StatusLine over the canvas (windowed); run `action` where the tool acts, else
// clear the prompt area (unless the rules keep it) and run `off_canvas` (when given); Esc/middle ->
// ViewToggle where `esc_test` says; PanelCheck. Returns when PanelCheck says Leave (the tool goes back to
// the main loop) or when `action` returns a Next to go to.
using PassAction = std::function<std::optional<Next>()>;
Next ToolLoop(Editor& editor, std::string_view word, const PassAction& action, const LoopRules& rules = {});

}  // namespace tintor
