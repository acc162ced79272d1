#include "display/sdl/sdl_backend.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "display/backend.h"
#include "display/backend_core.h"
#include "display/frame.h"
#include "display/presentation.h"
#include "display/sdl/renderer_choice.h"
#include "display/sdl/video_driver_choice.h"
#include "display/sdl/window_size.h"
#include "display/sdl/x11_errors.h"
#include "vga/screen.h"

namespace tintor {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInitialWidth = 960;  // 320 x 3, and 200 x 3 x 1.2 = 720: 4:3
constexpr int kInitialHeight = 720;
constexpr int kDriverWidth = 640;
constexpr int kDriverHeight = 200;
constexpr int kDefaultRefreshHz = 60;
// The exit signals do not end a wait for events (SDL waits on through the interruption), so a wait with
// nothing due still wakes this often to look for them.
constexpr auto kLongestWait = std::chrono::milliseconds(100);

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest 4:3 rectangle centred in the area: the whole picture with its pixels 1.2 times taller than
// wide, as a VGA monitor showed the 320x200 mode.
Rect LetterboxRect(int width, int height) {
  if (width * 3 > height * 4) {
    const int fitted = height * 4 / 3;
    return {(width - fitted) / 2, 0, fitted, height};
  }
  const int fitted = width * 3 / 4;
  return {0, (height - fitted) / 2, width, fitted};
}

int ButtonBit(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

// The PC scan code of an extended key, or nothing.
std::optional<char> ExtendedScanCode(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<char>(59 + (key - SDLK_F1));
  switch (key) {
    case SDLK_UP:
      return 72;
    case SDLK_LEFT:
      return 75;
    case SDLK_RIGHT:
      return 77;
    case SDLK_DOWN:
      return 80;
    case SDLK_HOME:
      return 71;
    case SDLK_END:
      return 79;
    case SDLK_PAGEUP:
      return 73;
    case SDLK_PAGEDOWN:
      return 81;
    case SDLK_INSERT:
      return 82;
    case SDLK_DELETE:
      return 83;
    default:
      return std::nullopt;
  }
}

// The control keys that give one byte; printable keys come as text input.
std::optional<char> ControlKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return '\x1b';
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return '\r';
    case SDLK_BACKSPACE:
      return '\b';
    case SDLK_TAB:
      return '\t';
    default:
      return std::nullopt;
  }
}

// SDL falls back on a driver that shows nothing (offscreen, dummy) where no display answers: a window
// there would wait for ever for input nobody can give. A driver the user asked for (SDL_VIDEODRIVER) is
// theirs, whatever it is.
std::optional<std::string> DisplayMissing() {
  if (VideoDriverNamedByUser()) return std::nullopt;
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver != "offscreen" && driver != "dummy") return std::nullopt;
  return "no X11 or Wayland display answers; SDL offers only its " + std::string(driver) + " driver";
}

// What the display refreshes at, or 60 Hz where it does not say.
Clock::duration FrameInterval(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                       : kDefaultRefreshHz;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / hz;
}

class SdlBackend : public InteractiveBackend {
 public:
  SdlBackend(SDL_Window* window, SDL_Renderer* renderer)
      : InteractiveBackend(std::filesystem::current_path(), kLongestWait),
        window_(window),
        renderer_(renderer),
        schedule_(FrameInterval(window)) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    window_x_ = width / 2;
    window_y_ = height / 2;
  }
  ~SdlBackend() override {
    // A window lost is closed already, and closing SDL would ask the server about it again (SDL puts
    // Xlib's own error handler back as it closes, which ends the program on the first error).
    if (X11WindowLost()) return;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  std::string RendererDescription() const { return DescribeRenderer(renderer_); }

 private:
  void Sleep(Clock::duration longest) override {
    SDL_WaitEventTimeout(nullptr,
                         static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(longest).count()));
  }

  // Where the pointer is, in the driver's units of the picture letterboxed into the window.
  RawMouse PointerPosition() const override {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const Rect picture = LetterboxRect(width, height);
    return {ToDriverUnits(window_x_, picture.x, picture.width, kDriverWidth),
            ToDriverUnits(window_y_, picture.y, picture.height, kDriverHeight), 0};
  }

  int DisplayPixelsAcross() const override {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return LetterboxRect(width, height).width;
  }

  FramePacing& Pacing() override { return schedule_; }

  // A window lost (closed from outside, or the display gone) is a request to exit too.
  bool DisplayLost() const override { return X11WindowLost(); }

  bool TakeEvents() override {
    bool any = false;
    window_changed_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      any = true;
      Handle(event);
    }
    if (window_changed_) MatchWindowToServer();
    return any;
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        ExitAsked();
        break;
      case SDL_MOUSEMOTION:
        window_x_ = event.motion.x;
        window_y_ = event.motion.y;
        Moved();
        break;
      case SDL_MOUSEBUTTONDOWN:
        window_x_ = event.button.x;
        window_y_ = event.button.y;
        Pressed(ButtonBit(event.button.button));
        break;
      case SDL_MOUSEBUTTONUP:
        window_x_ = event.button.x;
        window_y_ = event.button.y;
        Released(ButtonBit(event.button.button));
        break;
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          if (*c >= 32 && *c <= 126) Typed(std::string_view(c, 1));
        }
        break;
      case SDL_KEYDOWN:
        KeyDown(event.key);
        break;
      case SDL_WINDOWEVENT:
        WindowEvent(event.window);
        break;
      default:
        break;
    }
  }

  void WindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        schedule_.SetInterval(FrameInterval(window_));
        [[fallthrough]];
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        MustPresent();
        window_changed_ = true;
        break;
      default:
        break;
    }
  }

  void KeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_F5 && (key.keysym.mod & KMOD_CTRL) != 0) {
      if (key.repeat == 0) Screenshot();
      return;
    }
    if (code == SDLK_g && (key.keysym.mod & KMOD_CTRL) != 0) {
      if (key.repeat == 0) GridAsked();
      return;
    }
    if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0) {
      if (key.repeat == 0) ToggleFullscreen();
      return;
    }
    if (const auto control = ControlKey(code)) {
      Typed(std::string(1, *control));
    } else if (const auto scan_code = ExtendedScanCode(code)) {
      Typed(std::string{'\0', *scan_code});
    }
  }

  bool Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

  void ToggleFullscreen() {
    if (Fullscreen()) {
      SDL_SetWindowFullscreen(window_, 0);
      // Where no window manager puts the window back, its size from before is asked for again.
      SDL_SetWindowSize(window_, windowed_size_.width, windowed_size_.height);
    } else {
      SDL_GetWindowSize(window_, &windowed_size_.width, &windowed_size_.height);
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    MustPresent();
    window_changed_ = true;
  }

  // The picture is letterboxed into the window and the pointer mapped to it by SDL's idea of the window's
  // size, so that idea must be the window's real size. Without a window manager a fullscreen request
  // changes only SDL's idea: the window is then made to cover the screen as asked; a window that is not
  // fullscreen gives SDL its real size.
  void MatchWindowToServer() {
    const std::optional<WindowSize> server = ServerWindowSize(window_);
    if (!server) return;
    WindowSize sdl{};
    SDL_GetWindowSize(window_, &sdl.width, &sdl.height);
    if (server->width == sdl.width && server->height == sdl.height) return;
    if (Fullscreen()) {
      PlaceServerWindow(window_, sdl);
    } else {
      SDL_SetWindowSize(window_, server->width, server->height);
    }
    MustPresent();
  }

  void PutFrame(const FrameImage& frame) override {
    SDL_Texture* texture = TextureFor(frame);
    if (texture == nullptr) return;
    SDL_UpdateTexture(texture, nullptr, frame.pixels.data(), frame.width * 4);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const Rect picture = LetterboxRect(width, height);
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    // The bars beside a letterboxed picture are black; a picture filling the window covers everything.
    if (picture.width != width || picture.height != height) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture, nullptr, &target);
    SDL_RenderPresent(renderer_);
  }

  // One 32-bit streaming texture of the frame's size, made again when the size changes (the text screen,
  // the grid's scale).
  SDL_Texture* TextureFor(const FrameImage& frame) {
    if (texture_ != nullptr && (texture_width_ != frame.width || texture_height_ != frame.height)) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
    if (texture_ == nullptr) {
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   frame.width, frame.height);
      texture_width_ = frame.width;
      texture_height_ = frame.height;
    }
    return texture_;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  FrameSchedule schedule_;
  bool window_changed_ = false;
  WindowSize windowed_size_{kInitialWidth, kInitialHeight};
  int window_x_ = 0;
  int window_y_ = 0;
};

}  // namespace

std::unique_ptr<Backend> OpenSdlBackend(std::string& why) {
  // The exit signals are the program's own (see exit_signals.h); nearest-neighbour scaling keeps the
  // pixels sharp; polling must never wait for the display's refresh.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SkipVideoDriversThatCannotAnswer();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  if (const std::optional<std::string> missing = DisplayMissing()) {
    why = *missing;
    SDL_Quit();
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow("TINTOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kInitialWidth, kInitialHeight, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window != nullptr ? CreateCheapestRenderer(window) : nullptr;
  if (renderer == nullptr) {
    why = SDL_GetError();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  WatchX11Errors(window);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return std::make_unique<SdlBackend>(window, renderer);
}

std::string DescribeRenderer(const Backend& backend) {
  const auto* sdl = dynamic_cast<const SdlBackend*>(&backend);
  return sdl != nullptr ? sdl->RendererDescription() : std::string();
}

}  // namespace tintor
