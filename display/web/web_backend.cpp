#include "display/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/frame.h"
#include "display/presentation.h"

// The page's side of the backend. The canvas is found once by its selector; the rest works on it.
// clang-format off
EM_JS(void, tintor_web_find_canvas, (const char* selector), {
  Module["tintorCanvas"] = document.querySelector(UTF8ToString(selector));
});

// The canvas's box on the page, in CSS pixels: left, top, width, height.
EM_JS(void, tintor_web_canvas_box, (double* box), {
  var rect = Module["tintorCanvas"].getBoundingClientRect();
  HEAPF64[box >> 3] = rect.left;
  HEAPF64[(box >> 3) + 1] = rect.top;
  HEAPF64[(box >> 3) + 2] = rect.width;
  HEAPF64[(box >> 3) + 3] = rect.height;
});

// The canvas's width on the display, in the display's own pixels.
EM_JS(int, tintor_web_canvas_device_width, (), {
  return Math.round(Module["tintorCanvas"].getBoundingClientRect().width * (window.devicePixelRatio || 1));
});

// RGBA pixels onto the canvas, whose size follows the screen's mode (320x200 or 640x200).
EM_JS(void, tintor_web_put_frame, (const void* rgba, int width, int height), {
  var canvas = Module["tintorCanvas"];
  if (canvas.width != width || canvas.height != height) {
    canvas.width = width;
    canvas.height = height;
    Module["tintorContext"] = null;
  }
  if (!Module["tintorContext"]) Module["tintorContext"] = canvas.getContext("2d", {alpha: false});
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module["tintorContext"].putImageData(new ImageData(bytes, width, height), 0, 0);
  if (!Module["tintorPresented"]) performance.mark("tintor-first-frame");
  Module["tintorPresented"] = (Module["tintorPresented"] || 0) + 1;
});

// The canvas's box full screen (the element around it, so the picture stays 4:3 on black), or back.
EM_JS(void, tintor_web_toggle_fullscreen, (), {
  var stage = Module["tintorCanvas"].parentElement;
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(function() {});
  }
});

// The browser downloads a file of the working directory.
EM_JS(void, tintor_web_download, (const char* path), {
  var name = UTF8ToString(path);
  var bytes = FS.readFile(name);
  var link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
  link.download = name.split("/").pop();
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
});

// Sleeps until woken (an event, an animation frame) or until the time is up. The wake comes after the
// event's handler has returned, never inside it.
EM_JS(void, tintor_web_sleep, (int timeout_ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var timer = 0;
    var wake = function() {
      if (Module["tintorWake"] !== wake) return;
      Module["tintorWake"] = null;
      clearTimeout(timer);
      wakeUp();
    };
    Module["tintorWake"] = wake;
    timer = setTimeout(wake, timeout_ms);
  });
});

EM_JS(void, tintor_web_wake, (), {
  var wake = Module["tintorWake"];
  if (wake) Promise.resolve().then(wake);
});

// Gives the browser a turn (its events, a frame to paint) and goes on at once after it: a message to
// ourselves, which unlike a timer is never held back for nesting.
EM_JS(void, tintor_web_yield, (), {
  Asyncify.handleSleep(function(wakeUp) {
    var channel = Module["tintorChannel"];
    if (!channel) channel = Module["tintorChannel"] = new MessageChannel();
    channel.port1.onmessage = function() { wakeUp(); };
    channel.port2.postMessage(0);
  });
});
// clang-format on

namespace tintor {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDriverWidth = 640;
constexpr int kDriverHeight = 200;
// The browser's frames come at the display's refresh; work that does not wait gives the browser a turn
// after this long at most, so that a frame is painted and events are taken in on every one.
constexpr auto kLongestBusy = std::chrono::milliseconds(12);
// The events and the animation frames wake a sleep before this.
constexpr auto kLongestSleep = std::chrono::seconds(1);

int ButtonBit(unsigned short dom_button) {
  switch (dom_button) {
    case 0:
      return 1;
    case 2:
      return 2;
    case 1:
      return 4;
    default:
      return 0;
  }
}

// The PC scan code of an extended key, by the DOM's name for the key, or nothing.
std::optional<char> ExtendedScanCode(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, char>, 20> kCodes = {{
      {"F1", 59},      {"F2", 60},        {"F3", 61},         {"F4", 62},        {"F5", 63},
      {"F6", 64},      {"F7", 65},        {"F8", 66},         {"F9", 67},        {"F10", 68},
      {"ArrowUp", 72}, {"ArrowLeft", 75}, {"ArrowRight", 77}, {"ArrowDown", 80}, {"Home", 71},
      {"End", 79},     {"PageUp", 73},    {"PageDown", 81},   {"Insert", 82},    {"Delete", 83},
  }};
  for (const auto& [name, code] : kCodes) {
    if (name == key) return code;
  }
  return std::nullopt;
}

std::optional<char> ControlKey(std::string_view key) {
  if (key == "Escape") return '\x1b';
  if (key == "Enter") return '\r';
  if (key == "Backspace") return '\b';
  if (key == "Tab") return '\t';
  return std::nullopt;
}

// A key's character when it types one the program takes (ASCII 32..126). Ctrl or Alt alone make
// shortcuts, not text; both together are AltGr on some keyboards, which types.
std::optional<char> TypedCharacter(const EmscriptenKeyboardEvent& event) {
  const std::string_view key(event.key);
  if (key.size() != 1 || key[0] < 32 || key[0] > 126) return std::nullopt;
  if (event.metaKey || (event.ctrlKey != event.altKey)) return std::nullopt;
  return key[0];
}

// Keys the program does not read that the page's user needs as in any page: Tab to move on to the page's
// buttons, F5 to reload it (Ctrl+F5 is the screenshot).
bool LeftToTheBrowser(const EmscriptenKeyboardEvent& event) {
  const std::string_view key(event.key);
  return key == "Tab" || (key == "F5" && !event.ctrlKey);
}

// The events of the page as they came, taken in by the next input call (the handlers only note them).
struct PageEvent {
  enum class Kind { Move, Press, Release, Keys, Screenshot, Grid, Blur };
  Kind kind = Kind::Move;
  int driver_x = 0;
  int y = 0;
  int button = 0;
  std::string keys;
};

// The page's frames come with the browser's animation frames: at most one a frame, asked for only while
// one waits to be shown, so that a page with nothing new to show costs nothing.
class AnimationFrames : public FramePacing {
 public:
  ~AnimationFrames() override {
    if (request_ != 0) emscripten_cancel_animation_frame(request_);
  }

  bool Due(Clock::time_point) const override { return allowed_; }
  void Presented(Clock::time_point) override { allowed_ = false; }
  // An animation frame asked for before would come too soon, maybe within the program's same pass: it is
  // given up, and the next one asked for when a frame waits again.
  void Began(Clock::time_point) override {
    allowed_ = false;
    if (request_ != 0) emscripten_cancel_animation_frame(request_);
    request_ = 0;
  }
  void DueNow(Clock::time_point) override { allowed_ = true; }
  // The animation frame's callback wakes a sleeping input call.
  Clock::time_point Await() override {
    if (request_ == 0 && !allowed_) request_ = emscripten_request_animation_frame(OnAnimationFrame, this);
    return Clock::time_point::max();
  }

 private:
  static EM_BOOL OnAnimationFrame(double, void* self) {
    auto& frames = *static_cast<AnimationFrames*>(self);
    frames.request_ = 0;
    frames.allowed_ = true;
    tintor_web_wake();
    return EM_FALSE;
  }

  bool allowed_ = true;  // no frame was presented in this animation frame yet
  long request_ = 0;
};

class WebBackendImpl : public WebBackend {
 public:
  WebBackendImpl(const std::string& canvas, const std::string& directory)
      : WebBackend(directory, kLongestSleep), directory_(directory) {
    tintor_web_find_canvas(canvas.c_str());
    emscripten_set_mousedown_callback(canvas.c_str(), this, EM_TRUE, OnMouseDown);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouseUp);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouseMove);
    // The keys are the screen's while it has the focus (it is focusable, and the page gives it the focus);
    // elsewhere on the page they are the page's own.
    emscripten_set_keydown_callback(canvas.c_str(), this, EM_TRUE, OnKeyDown);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
    last_turn_ = Clock::now();
  }
  ~WebBackendImpl() override { emscripten_html5_remove_all_event_listeners(); }
  WebBackendImpl(const WebBackendImpl&) = delete;
  WebBackendImpl& operator=(const WebBackendImpl&) = delete;

  void TakeScreenshot() override { Note({PageEvent::Kind::Screenshot, 0, 0, 0, {}}); }
  void StepGrid() override { Note({PageEvent::Kind::Grid, 0, 0, 0, {}}); }

 private:
  // Until woken by an event or an animation frame.
  void Sleep(Clock::duration longest) override {
    tintor_web_sleep(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(longest).count()));
    last_turn_ = Clock::now();
  }

  // Work that does not wait still gives the browser a turn once a frame, for its events and its painting.
  void Working() override {
    if (Clock::now() - last_turn_ < kLongestBusy) return;
    AwaitFrameIfPending();
    tintor_web_yield();
    last_turn_ = Clock::now();
  }

  RawMouse PointerPosition() const override { return {driver_x_, driver_y_, 0}; }
  int DisplayPixelsAcross() const override { return tintor_web_canvas_device_width(); }
  FramePacing& Pacing() override { return frames_; }

  bool TakeEvents() override {
    if (events_.empty()) return false;
    std::deque<PageEvent> events;
    events.swap(events_);
    for (const PageEvent& event : events) Handle(event);
    return true;
  }

  void Handle(const PageEvent& event) {
    switch (event.kind) {
      case PageEvent::Kind::Move:
        MoveTo(event);
        break;
      case PageEvent::Kind::Press:
        MoveTo(event);
        Pressed(event.button);
        break;
      case PageEvent::Kind::Release:
        MoveTo(event);
        Released(event.button);
        break;
      case PageEvent::Kind::Keys:
        Typed(event.keys);
        break;
      case PageEvent::Kind::Screenshot:
        Screenshot();
        break;
      case PageEvent::Kind::Grid:
        GridAsked();
        break;
      case PageEvent::Kind::Blur:
        ReleasedAll();
        break;
    }
  }

  void MoveTo(const PageEvent& event) {
    if (event.driver_x == driver_x_ && event.y == driver_y_) return;
    driver_x_ = event.driver_x;
    driver_y_ = event.y;
    Moved();
  }

  void ScreenshotSaved(const std::string& name) override {
    tintor_web_download((directory_ + "/" + name).c_str());
  }

  // The frame's 0x00RRGGBB words as the canvas's bytes R, G, B, A.
  void PutFrame(const FrameImage& frame) override {
    rgba_.resize(frame.pixels.size());
    std::transform(frame.pixels.begin(), frame.pixels.end(), rgba_.begin(), [](std::uint32_t word) {
      return 0xFF000000U | (word & 0xFFU) << 16 | (word & 0xFF00U) | (word >> 16 & 0xFFU);
    });
    tintor_web_put_frame(rgba_.data(), frame.width, frame.height);
  }

  // The handlers: each notes its event for the next input call and wakes a sleeping one.
  void Note(PageEvent event) {
    events_.push_back(std::move(event));
    tintor_web_wake();
  }

  PageEvent MouseEvent(PageEvent::Kind kind, const EmscriptenMouseEvent& event) const {
    std::array<double, 4> box{};
    tintor_web_canvas_box(box.data());
    return {kind,
            ToDriverUnits(static_cast<double>(event.clientX), box[0], box[2], kDriverWidth),
            ToDriverUnits(static_cast<double>(event.clientY), box[1], box[3], kDriverHeight),
            ButtonBit(event.button),
            {}};
  }

  // Presses count on the canvas only (the page's buttons are not the editor's); the browser's own use of
  // them there (the middle button's scrolling, selecting, focus) is stopped.
  static EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void* self) {
    auto& backend = *static_cast<WebBackendImpl*>(self);
    backend.Note(backend.MouseEvent(PageEvent::Kind::Press, *event));
    return EM_TRUE;
  }

  // A release anywhere ends the press, as does a move anywhere move the pointer (kept at the canvas's
  // edge), so a drag that leaves the canvas stays the program's.
  static EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void* self) {
    auto& backend = *static_cast<WebBackendImpl*>(self);
    backend.Note(backend.MouseEvent(PageEvent::Kind::Release, *event));
    return EM_FALSE;
  }

  static EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void* self) {
    auto& backend = *static_cast<WebBackendImpl*>(self);
    PageEvent move = backend.MouseEvent(PageEvent::Kind::Move, *event);
    // Moves that land on the same driver place tell the program nothing.
    if (move.driver_x == backend.noted_x_ && move.y == backend.noted_y_) return EM_FALSE;
    backend.noted_x_ = move.driver_x;
    backend.noted_y_ = move.y;
    backend.Note(std::move(move));
    return EM_FALSE;
  }

  // The keys the program takes are the browser's no more while the screen has the focus (Backspace goes
  // nowhere, an arrow scrolls nothing); the browser's shortcuts with Ctrl, Alt or Meta stay its own, and so
  // do Tab and F5.
  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto& backend = *static_cast<WebBackendImpl*>(self);
    const std::string_view key(event->key);
    if (LeftToTheBrowser(*event)) return EM_FALSE;
    if (key == "F5" && event->ctrlKey) {
      if (!event->repeat) backend.Note({PageEvent::Kind::Screenshot, 0, 0, 0, {}});
      return EM_TRUE;
    }
    if ((key == "g" || key == "G") && event->ctrlKey && !event->altKey && !event->metaKey) {
      if (!event->repeat) backend.Note({PageEvent::Kind::Grid, 0, 0, 0, {}});
      return EM_TRUE;
    }
    if (key == "Enter" && event->altKey) {
      // Full screen is granted only inside the key's own handler.
      if (!event->repeat) tintor_web_toggle_fullscreen();
      return EM_TRUE;
    }
    std::string keys;
    if (const auto control = ControlKey(key);
        control && !event->ctrlKey && !event->altKey && !event->metaKey) {
      keys = std::string(1, *control);
    } else if (const auto scan_code = ExtendedScanCode(key);
               scan_code && !event->ctrlKey && !event->metaKey) {
      keys = std::string{'\0', *scan_code};
    } else if (const auto typed = TypedCharacter(*event)) {
      keys = std::string(1, *typed);
    }
    if (keys.empty()) return EM_FALSE;
    backend.Note({PageEvent::Kind::Keys, 0, 0, 0, std::move(keys)});
    return EM_TRUE;
  }

  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebBackendImpl*>(self)->Note({PageEvent::Kind::Blur, 0, 0, 0, {}});
    return EM_FALSE;
  }

  AnimationFrames frames_;
  std::vector<std::uint32_t> rgba_;
  Clock::time_point last_turn_{};
  std::deque<PageEvent> events_;
  int noted_x_ = -1;
  int noted_y_ = -1;
  int driver_x_ = kDriverWidth / 2;
  int driver_y_ = kDriverHeight / 2;
  std::string directory_;
};

}  // namespace

std::unique_ptr<WebBackend> WebBackend::Open(const std::string& canvas, const std::string& directory) {
  return std::make_unique<WebBackendImpl>(canvas, directory);
}

}  // namespace tintor
