#pragma once

#include <cstdint>
#include <vector>

#include "vga/screen.h"

namespace tintor {

// The panel picture that start-up pastes at (0, 0): sixteen tool cells in two columns with colour-15
// borders, each cell's background one colour-0 area that the main loop's flood fills can highlight and clear,
// the icons drawn in colour 15 (areas they close off keep colours of their own), and below the cells the
// confirm box that Undo and Erase Screen ask the user to click.
inline constexpr int kPanelBlockRight = 38;
inline constexpr int kPanelBlockBottom = 162;

// Draws the panel onto the screen (no clip rectangle is expected to be in force).
void DrawToolPanel(Screen& screen);

// The panel as an ImageBlock: the region (0, 0)-(kPanelBlockRight, kPanelBlockBottom) of a screen that holds
// nothing but the panel.
std::vector<std::uint8_t> ToolPanelBlock();

// TOOLS.ICO: the BSV header followed by the panel block.
std::vector<std::uint8_t> ToolsIcoFile();

}  // namespace tintor
