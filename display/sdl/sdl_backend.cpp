#include "display/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "display/backend.h"
#include "display/exit_signals.h"
#include "display/frame.h"
#include "display/key_buffer.h"
#include "display/presentation.h"
#include "display/screenshot.h"
#include "display/sdl/renderer_choice.h"
#include "display/sdl/video_driver_choice.h"
#include "display/sdl/window_size.h"
#include "display/sdl/x11_errors.h"
#include "display/time_of_day.h"
#include "vga/screen.h"
#include "vga/text_area.h"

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
// Longer than this between two input calls, the program was working, not waiting: far above what a pass
// of a polling loop takes, far below a frame.
constexpr auto kMoment = std::chrono::milliseconds(1);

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

class SdlBackend : public Backend {
 public:
  SdlBackend(SDL_Window* window, SDL_Renderer* renderer)
      : window_(window), renderer_(renderer), schedule_(FrameInterval(window)) {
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
    for (SDL_Texture* texture : {graphics_texture_, text_texture_}) {
      if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void Attach(const Display& display) override {
    display_ = display;
    must_present_ = true;
  }
  bool MousePresent() override { return true; }

  std::string RendererDescription() const { return DescribeRenderer(renderer_); }

  // The buttons held now, and those pressed since the last read even when already released: a short
  // click made while the program was busy is still seen once.
  RawMouse ReadMouse() override {
    Service(Call::Mouse);
    last_call_ = Call::Mouse;
    mouse_moved_ = false;
    RawMouse mouse = DriverPosition();
    mouse.buttons = buttons_ | unreported_presses_;
    unreported_presses_ = 0;
    return mouse;
  }

  std::string ReadKey() override {
    Service(Call::Key);
    // A wait that reads keys alone (a prompt, the welcome screen) does not look at the mouse: a click
    // made meanwhile is not kept for the mouse read after it, where it would answer the next question.
    if (last_call_ == Call::Key) unreported_presses_ = 0;
    last_call_ = Call::Key;
    return keys_.Take();
  }

  double TimeOfDay() override { return LocalTimeOfDay(); }

  void ModeChanged() override {
    must_present_ = true;
    schedule_.DueNow(Clock::now());
    PresentIfDue();
  }

 private:
  enum class Call { None, Mouse, Key };

  // Every input call: take in what happened and show the screen when a frame is due. The call sleeps
  // only by the waiting rule (backend.h): no input came, and the program was not busy since the previous
  // input call, neither drawing, nor reporting work, nor taking more than a moment since that call
  // returned. The key read of a polling pass does not sleep either, since its mouse read has just
  // waited. The sleep lasts until the next event or the next frame due. A frame that fell due in the sleep
  // is presented by the next call, once the program's next pass has drawn: a preview drawn and wiped on
  // every pass (an outline held still) is then in it, as it is in every frame of a loop that does not
  // sleep.
  //
  // The calls of a busy program can come microseconds apart (a decoder's after every row); they take in
  // events at most once a moment, which no one can tell from taking them in at every call.
  void Service(Call call) {
    ThrowIfExitAsked();
    const Clock::time_point now = Clock::now();
    const bool busy =
        (display_.screen != nullptr && display_.screen->BusySinceInputCall()) || now - returned_ > kMoment;
    const bool events = !busy || now - pumped_ > kMoment ? PumpEvents() : false;
    PresentIfDue();
    ThrowIfExitAsked();
    const bool same_pass = call == Call::Key && last_call_ == Call::Mouse;
    if (!events && !busy && !same_pass && !Unread(call)) {
      SDL_WaitEventTimeout(nullptr, WaitMs());
      PumpEvents();
      ThrowIfExitAsked();
    }
    returned_ = Clock::now();
  }

  // Where the pointer is, in the driver's units of the picture letterboxed into the window.
  RawMouse DriverPosition() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const Rect picture = LetterboxRect(width, height);
    return {ToDriverUnits(window_x_, picture.x, picture.width, kDriverWidth),
            ToDriverUnits(window_y_, picture.y, picture.height, kDriverHeight), 0};
  }

  // The pointer as the driver draws it: where the mouse is now, also while the program reads no mouse (a
  // prompt, the welcome screen), as a mouse driver moves its pointer on every movement.
  PointerView LivePointer() const {
    PointerView pointer = *display_.pointer;
    const RawMouse mouse = DriverPosition();
    pointer.driver_x = mouse.x;
    pointer.y = mouse.y;
    return pointer;
  }

  // Input taken in by an earlier call that this kind of read has not yet given to the program.
  bool Unread(Call call) const {
    return call == Call::Mouse ? mouse_moved_ || unreported_presses_ != 0 : !keys_.Empty();
  }

  // A window lost (closed from outside, or the display gone) is a request to exit too.
  void ThrowIfExitAsked() const {
    if (exit_asked_ || ExitSignalled() || X11WindowLost()) throw ExitRequested{};
  }

  // Until the frame due, when the image to show differs from the last one presented; else as long as the
  // exit signals allow.
  int WaitMs() const {
    Clock::duration wait = kLongestWait;
    if (FramePending()) {
      wait = std::clamp<Clock::duration>(schedule_.NextDue() - Clock::now(), {}, kLongestWait);
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
  }

  bool PumpEvents() {
    pumped_ = Clock::now();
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
        exit_asked_ = true;
        break;
      case SDL_MOUSEMOTION:
        window_x_ = event.motion.x;
        window_y_ = event.motion.y;
        mouse_moved_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        window_x_ = event.button.x;
        window_y_ = event.button.y;
        buttons_ |= ButtonBit(event.button.button);
        unreported_presses_ |= ButtonBit(event.button.button);
        break;
      case SDL_MOUSEBUTTONUP:
        window_x_ = event.button.x;
        window_y_ = event.button.y;
        buttons_ &= ~ButtonBit(event.button.button);
        mouse_moved_ = true;
        break;
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          if (*c >= 32 && *c <= 126) keys_.Put(*c);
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
        must_present_ = true;
        window_changed_ = true;
        break;
      default:
        break;
    }
  }

  void KeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_F5 && (key.keysym.mod & KMOD_CTRL) != 0) {
      if (key.repeat == 0 && display_.screen != nullptr) screenshots_.Take(*display_.screen, Seconds());
      return;
    }
    if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0) {
      if (key.repeat == 0) ToggleFullscreen();
      return;
    }
    if (const auto control = ControlKey(code)) {
      keys_.Put(*control);
    } else if (const auto scan_code = ExtendedScanCode(code)) {
      keys_.Put('\0');
      keys_.Put(*scan_code);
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
    must_present_ = true;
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
    must_present_ = true;
  }

  // Whether the image to show differs from the last one presented, told without composing it.
  bool FramePending() const {
    if (display_.screen == nullptr) return false;
    if (must_present_ || screenshots_.FrameDue(Seconds())) return true;
    return presented_.Differs(display_, display_.pointer != nullptr ? LivePointer() : PointerView{});
  }

  // At most once a display refresh, and only when the image differs from the one presented last: the
  // same pixels or text written again, or a preview drawn again where it rests, compose nothing.
  void PresentIfDue() {
    if (X11WindowLost()) return;
    const Clock::time_point now = Clock::now();
    if (!schedule_.Due(now) || !FramePending()) return;
    const PointerView pointer = display_.pointer != nullptr ? LivePointer() : PointerView{};
    Display display = display_;
    if (display.pointer != nullptr) display.pointer = &pointer;
    ComposeFrame(display, frame_);
    screenshots_.Decorate(frame_, Seconds(), display_.text);
    // A change that shows nothing new (a colour no pixel holds) is not presented, but counts as shown.
    if (must_present_ || frame_ != presented_frame_) {
      Present();
      std::swap(frame_, presented_frame_);
      must_present_ = false;
    }
    schedule_.Presented(now);
    presented_.Remember(display, pointer);
    display_.screen->BeginFrame();
  }

  void Present() {
    SDL_Texture* texture = TextureFor(frame_);
    if (texture == nullptr) return;
    SDL_UpdateTexture(texture, nullptr, frame_.pixels.data(), frame_.width * 4);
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

  // One 32-bit streaming texture for each size of frame (the graphics screen, the text screen).
  SDL_Texture* TextureFor(const FrameImage& frame) {
    SDL_Texture*& texture = frame.width == kScreenWidth ? graphics_texture_ : text_texture_;
    if (texture == nullptr) {
      texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                  frame.height);
    }
    return texture;
  }

  static double Seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* graphics_texture_ = nullptr;
  SDL_Texture* text_texture_ = nullptr;
  Display display_{};
  FrameImage frame_{};
  FrameImage presented_frame_{};
  PresentedImage presented_{};
  FrameSchedule schedule_;
  bool must_present_ = true;
  bool exit_asked_ = false;
  bool window_changed_ = false;
  WindowSize windowed_size_{kInitialWidth, kInitialHeight};
  Call last_call_ = Call::None;
  Clock::time_point returned_{};  // when the last input call returned to the program
  Clock::time_point pumped_{};    // when events were last taken in
  int window_x_ = 0;
  int window_y_ = 0;
  int buttons_ = 0;
  int unreported_presses_ = 0;
  bool mouse_moved_ = false;
  KeyBuffer keys_;
  Screenshots screenshots_{std::filesystem::current_path()};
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
