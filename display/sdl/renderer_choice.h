#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace tintor {

// Whether an OpenGL driver's GL_RENDERER names a rasterizer that runs on the processor (Mesa's llvmpipe,
// softpipe and swrast), as on a machine with no GPU: a virtual machine, a remote desktop, Xvfb.
bool IsSoftwareRasterizer(std::string_view gl_renderer);

// The renderer that shows the window's frames at the least cost. SDL prefers OpenGL; where OpenGL runs on
// a software rasterizer, a frame scaled up to the window costs several times what SDL's software renderer
// takes with its frames put straight into the window (framebuffer acceleration off; with it, SDL would draw
// them through the same software OpenGL). Where that is plain without an OpenGL context
// (LIBGL_ALWAYS_SOFTWARE set, no GPU device node, an X server without direct rendering, as Xvfb is) none is
// made, since making one costs more than the rest of the start; elsewhere the OpenGL renderer is made and
// kept unless its context says it is a software rasterizer. A driver the user named (SDL_RENDER_DRIVER) is
// kept, and so is the user's own SDL_FRAMEBUFFER_ACCELERATION. Nothing when no renderer can be made.
SDL_Renderer* CreateCheapestRenderer(SDL_Window* window);

// The renderer's name and, for the software renderer, the framebuffer acceleration in force:
// "software, framebuffer acceleration 0", "opengl".
std::string DescribeRenderer(SDL_Renderer* renderer);

}  // namespace tintor
