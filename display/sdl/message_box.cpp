/*
 * Shows an SDL error box without a parent window, turning SDL's zero for success into true.
 */
#include "display/sdl/message_box.h"

#include <SDL.h>

namespace tintor {

bool ShowMessageBox(const std::string& title, const std::string& message) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace tintor
