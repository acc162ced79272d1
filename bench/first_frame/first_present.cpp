// Preloaded into a program that shows its frames through SDL2 (scripts/first_frame.py): once the first
// SDL_RenderPresent has returned (the frame is with the X server: SDL waits for it), writes the monotonic
// clock in nanoseconds to the file descriptor FIRST_PRESENT_FD names and ends the process at once.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(void* renderer) {
  using Present = void (*)(void*);
  static const auto next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  next(renderer);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* fd = std::getenv("FIRST_PRESENT_FD")) {
    dprintf(std::atoi(fd), "%lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
  }
  _exit(0);
}
