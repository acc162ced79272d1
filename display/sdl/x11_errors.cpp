// Kept apart with window_size.cpp, since X11's headers define macros (Always, None, Status) that clash
// with ordinary names.
#include "display/sdl/x11_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace tintor {

namespace {

// Set from Xlib's handlers, which take no data of ours; there is one display connection and one window.
Window watched_window = 0;
bool window_lost = false;
bool display_lost = false;

// Our window no longer exists: it was destroyed from outside. Any other error (another client's window
// gone while SDL asked about it, in a drag and drop say) is told and passed over: it ends no request the
// program relies on.
int OnXError(Display* display, XErrorEvent* error) {
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
      error->resourceid == watched_window) {
    window_lost = true;
    return 0;
  }
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "tintor: X error passed over: %s (request %d.%d)\n", text, error->request_code,
               error->minor_code);
  return 0;
}

// The connection to the display is lost. Xlib's own handler would end the program here; this one returns,
// and so does the exit handler after it (Xlib's own calls exit), and Xlib then returns from the call that
// failed and refuses every later one. The program is back in an input call of its own, which passes the
// request to exit on.
int OnConnectionLost(Display* display) {
  display_lost = true;
  window_lost = true;
  std::fprintf(stderr, "tintor: the connection to the display %s is lost\n", DisplayString(display));
  return 0;
}

void AfterConnectionLost(Display* /*display*/, void* /*data*/) {}

}  // namespace

void WatchX11Errors(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  watched_window = info.info.x11.window;
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnConnectionLost);
  XSetIOErrorExitHandler(info.info.x11.display, AfterConnectionLost, nullptr);
}

bool X11WindowLost() {
  return window_lost;
}

bool X11DisplayLost() {
  return display_lost;
}

}  // namespace tintor
