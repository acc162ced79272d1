// Talks to the display server beneath SDL (as x11_errors.cpp does): kept apart, since X11's headers define
// macros (Always, None, Status) that clash with ordinary names.
#include "display/sdl/window_size.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace tintor {

namespace {

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

std::optional<X11Window> X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

}  // namespace

std::optional<WindowSize> ServerWindowSize(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return std::nullopt;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) return std::nullopt;
  return WindowSize{attributes.width, attributes.height};
}

void PlaceServerWindow(SDL_Window* window, WindowSize size) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return;
  XMoveResizeWindow(x11->display, x11->window, 0, 0, static_cast<unsigned>(size.width),
                    static_cast<unsigned>(size.height));
  XFlush(x11->display);
}

}  // namespace tintor
