/*
 * Narrows the video drivers SDL may try, leaving out Wayland when the environment shows no way to
 * reach it. The choice is passed as a hint, so it must be made before SDL's video starts.
 */
#include "display/sdl/video_driver_choice.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tintor {

namespace {

bool WaylandCanAnswer() {
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  // An absolute socket path needs no runtime directory.
  if (socket != nullptr && socket[0] == '/') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  return runtime != nullptr && runtime[0] == '/' && std::filesystem::is_directory(runtime, error);
}

}  // namespace

bool VideoDriverNamedByUser() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return named != nullptr && named[0] != '\0';
}

void SkipVideoDriversThatCannotAnswer() {
  if (VideoDriverNamedByUser() || WaylandCanAnswer()) return;
  std::string drivers;
  // Keeps SDL's own order of preference: x11, wayland, dummy would become "x11,dummy".
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view driver = SDL_GetVideoDriver(i);
    if (driver == "wayland") continue;
    if (!drivers.empty()) drivers += ',';
    drivers += driver;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace tintor
