#include "display/sdl/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tintor {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // glGetString's name for the renderer's description

bool IsOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name).starts_with("opengl");
}

// The GL_RENDERER of the renderer's context, which is current once SDL has made the renderer.
std::string GlRendererName() {
  using GetString = const unsigned char* (*)(unsigned name);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  return name != nullptr ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

}  // namespace

bool IsSoftwareRasterizer(std::string_view gl_renderer) {
  std::string lower(gl_renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "swrast",
                                                      "software rasterizer"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

SDL_Renderer* CreateCheapestRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || !IsOpenGl(renderer) ||
      !IsSoftwareRasterizer(GlRendererName())) {
    return renderer;
  }
  SDL_DestroyRenderer(renderer);
  // A hint of normal priority gives way to the user's own setting in the environment.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return software != nullptr ? software : SDL_CreateRenderer(window, -1, 0);
}

std::string DescribeRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return {};
  std::string description = info.name;
  if (description == "software") {
    const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    description +=
        std::string(", framebuffer acceleration ") + (acceleration != nullptr ? acceleration : "default");
  }
  return description;
}

}  // namespace tintor
