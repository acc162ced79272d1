#pragma once

#include <SDL.h>

#include <optional>

namespace tintor {

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The window's size as the display server has it, where SDL can tell (X11); nothing elsewhere. Without a
// window manager a fullscreen request changes only SDL's own idea of the size, never the window.
std::optional<WindowSize> ServerWindowSize(SDL_Window* window);

// Moves the window to the screen's top-left corner at `size`, as the display server does it when no
// window manager stands between (X11 only).
void PlaceServerWindow(SDL_Window* window, WindowSize size);

}  // namespace tintor
