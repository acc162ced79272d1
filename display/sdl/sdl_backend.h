#pragma once

#include <memory>
#include <string>

#include "display/backend.h"

namespace tintor {

// A real window: the screen scaled with 4:3 aspect correction (pixels 1.2 times taller, as on a VGA
// monitor), letterboxed; Alt+Enter toggles fullscreen; Ctrl+G lays a grid over the picture, its lines on
// the window's own pixels; closing the window asks the program to exit.
// Returns nothing and sets `why` when no window can be opened (no display: SDL's offscreen and dummy
// drivers count as none unless SDL_VIDEODRIVER asked for them). An X error about the window (closed from
// outside) and a lost display connection are requests to exit, as closing the window is.
std::unique_ptr<Backend> OpenSdlBackend(std::string& why);

// How the window's frames are drawn ("software, framebuffer acceleration 0", "opengl"); "" for a backend
// that is not a window.
std::string DescribeRenderer(const Backend& backend);

}  // namespace tintor
