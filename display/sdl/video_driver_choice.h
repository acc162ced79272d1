#pragma once

namespace tintor {

// Where no Wayland display can answer (no runtime directory to hold its socket, and no socket named by its
// path), SDL would still ask the Wayland library, which then says so on the terminal ("XDG_RUNTIME_DIR is
// invalid or not set") before the program can say what is wrong: SDL is given its other drivers to try,
// in their order. A driver the user named (SDL_VIDEODRIVER) is left as it is. Called before SDL_Init.
void SkipVideoDriversThatCannotAnswer();

// Whether the user named the video driver (SDL_VIDEODRIVER), whatever it is.
bool VideoDriverNamedByUser();

}  // namespace tintor
