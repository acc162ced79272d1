// The floor of the editor's start (scripts/first_frame.py): the least an SDL2 program does to show a
// picture in a window of the editor's size, with the cheapest renderer there is without a GPU (SDL's
// software renderer, its frames put straight into the window). It shows one frame and waits to be ended.
#include <SDL.h>

#include <cstdint>
#include <vector>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
  SDL_Renderer* renderer =
      window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr) return 1;
  constexpr int kWidth = 320;
  constexpr int kHeight = 200;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  std::vector<std::uint32_t> pixels(kWidth * kHeight, 0x00AAAAAAU);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  for (SDL_Event event; SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT;) {
  }
  SDL_Quit();
  return 0;
}
