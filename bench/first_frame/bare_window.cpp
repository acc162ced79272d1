// The floor of the editor's window (scripts/first_frame.py, scripts/cpu_share.sh): the least an SDL2 program
// does to show a 320 x 200 picture in a window of the editor's size, with the cheapest renderer there is
// without a GPU (SDL's software renderer, its frames put straight into the window). It shows one frame and
// then waits for events; with --follow it draws a box from the picture's corner to the pointer whenever the
// pointer has moved, at most once a display refresh, as a drag shows its rubber band.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 720;
constexpr Uint32 kFrameMs = 16;

void DrawBox(std::vector<std::uint32_t>& pixels, int right, int bottom) {
  std::fill(pixels.begin(), pixels.end(), 0x00AAAAAAU);
  const auto at = [&pixels](int x, int y) -> std::uint32_t& {
    return pixels[static_cast<std::size_t>(y * kWidth + x)];
  };
  for (int x = 0; x <= right; ++x) at(x, 0) = at(x, bottom) = 0xFFFFFFU;
  for (int y = 0; y <= bottom; ++y) at(0, y) = at(right, y) = 0xFFFFFFU;
}

}  // namespace

int main(int argc, char** argv) {
  const bool follow = argc > 1 && std::strcmp(argv[1], "--follow") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                        kWindowHeight, 0);
  SDL_Renderer* renderer =
      window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr) return 1;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  std::vector<std::uint32_t> pixels(kWidth * kHeight, 0x00AAAAAAU);
  const auto present = [&] {
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  };
  present();
  bool moved = false;
  int pointer_x = 0;
  int pointer_y = 0;
  Uint32 presented = SDL_GetTicks();
  for (SDL_Event event;;) {
    const Uint32 since = SDL_GetTicks() - presented;
    if (moved && since >= kFrameMs) {
      DrawBox(pixels, std::clamp(pointer_x, 1, kWidth - 1), std::clamp(pointer_y, 1, kHeight - 1));
      present();
      presented = SDL_GetTicks();
      moved = false;
    }
    const int wait = moved ? static_cast<int>(kFrameMs - std::min(since, kFrameMs)) : -1;
    if (SDL_WaitEventTimeout(&event, wait) == 0) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_MOUSEMOTION && follow) {
      pointer_x = event.motion.x * kWidth / kWindowWidth;
      pointer_y = event.motion.y * kHeight / kWindowHeight;
      moved = true;
    }
  }
  SDL_Quit();
  return 0;
}
