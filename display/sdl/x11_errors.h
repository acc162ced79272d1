#pragma once

#include <SDL.h>

namespace tintor {

// By Xlib's defaults an X error (the window destroyed from outside: BadWindow) and a lost connection to
// the display end the program on the spot, so the exit sequence never runs and the scratch files stay.
// Watched from here on, both become a request to exit instead; other X errors are reported on stderr and
// the program goes on. Called once the window is made as it stays: SDL makes a new X window for it when it
// gives the window an OpenGL renderer.
void WatchX11Errors(SDL_Window* window);
// The window is gone (or the whole display): nothing can be presented any more, and the program is asked
// to exit.
bool X11WindowLost();
// The connection to the display is gone: Xlib, and SDL over it, must not be called again, not even to close
// the window.
bool X11DisplayLost();

}  // namespace tintor
