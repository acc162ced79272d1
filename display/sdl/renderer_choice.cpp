#include "display/sdl/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

// Last: X11's headers define macros (Always, None, Status) that clash with ordinary names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace tintor {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // glGetString's name for the renderer's description

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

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

// LIBGL_ALWAYS_SOFTWARE as Mesa reads it: "1", "true", "y" or "yes" make it draw on the processor.
bool SoftwareAsked() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (value == nullptr) return false;
  const std::string lower = Lower(value);
  return lower == "1" || lower == "true" || lower == "y" || lower == "yes";
}

// Whether a device node of a GPU is there: a DRM render node (every GPU driver of the kernel has one), or
// the device of NVIDIA's own driver, which renders without them.
bool GpuDeviceThere() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", error);
}

// Whether the window's X server offers rendering straight to a GPU (DRI3 or DRI2 for Mesa, NV-GLX for
// NVIDIA's driver); without it, as on Xvfb, OpenGL draws on the processor. One request to the server. True
// where the window is not on X11, which this cannot tell.
bool DirectRenderingOffered(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  int count = 0;
  char** names = XListExtensions(info.info.x11.display, &count);
  bool offered = false;
  for (int i = 0; i < count; ++i) {
    const std::string_view name = names[i];
    offered = offered || name == "DRI3" || name == "DRI2" || name == "NV-GLX";
  }
  if (names != nullptr) XFreeExtensionList(names);
  return offered;
}

// What can be told without making an OpenGL context: that any would be a software rasterizer.
bool OpenGlOnProcessor(SDL_Window* window) {
  return SoftwareAsked() || !GpuDeviceThere() || !DirectRenderingOffered(window);
}

// SDL's software renderer, its frames put straight into the window (framebuffer acceleration off; with it,
// SDL would draw them through OpenGL). A hint of normal priority gives way to the user's own
// SDL_FRAMEBUFFER_ACCELERATION in the environment.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return software != nullptr ? software : SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

bool IsSoftwareRasterizer(std::string_view gl_renderer) {
  const std::string lower = Lower(gl_renderer);
  constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "swrast",
                                                      "software rasterizer"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

// Where a GPU may be there, the renderer SDL prefers is made and kept, unless it turns out to run on a
// software rasterizer after all (a GPU whose driver Mesa lacks): then its context was the probe.
SDL_Renderer* CreateCheapestRenderer(SDL_Window* window) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return SDL_CreateRenderer(window, -1, 0);
  if (OpenGlOnProcessor(window)) return CreateSoftwareRenderer(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr || !IsOpenGl(renderer) || !IsSoftwareRasterizer(GlRendererName())) return renderer;
  SDL_DestroyRenderer(renderer);
  return CreateSoftwareRenderer(window);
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
