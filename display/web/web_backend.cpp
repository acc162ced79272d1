#include "display/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/frame.h"
#include "display/key_buffer.h"
#include "display/presentation.h"
#include "display/screenshot.h"
#include "display/time_of_day.h"
#include "dosfs/basic_error.h"
#include "vga/screen.h"
#include "vga/text_area.h"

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
// A wait wakes this often while a button is held, as the window's does (a button held still repeats in the
// palette editor, by the clock), and otherwise after a second at most; the events and the animation frames
// wake it before.
constexpr int kHeldButtonWaitMs = 100;
// Longer than this between two input calls, the program was working, not waiting, as in the window: far
// above what a pass of a polling loop takes, far below a frame.
constexpr auto kMoment = std::chrono::milliseconds(1);
constexpr int kLongestWaitMs = 1000;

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
  enum class Kind { Move, Press, Release, Keys, Screenshot, Blur };
  Kind kind = Kind::Move;
  int driver_x = 0;
  int y = 0;
  int button = 0;
  std::string keys;
};

class WebBackendImpl : public WebBackend {
 public:
  WebBackendImpl(const std::string& canvas, const std::string& directory)
      : directory_(directory), screenshots_(directory) {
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
  ~WebBackendImpl() override {
    emscripten_html5_remove_all_event_listeners();
    if (frame_request_ != 0) emscripten_cancel_animation_frame(frame_request_);
  }
  WebBackendImpl(const WebBackendImpl&) = delete;
  WebBackendImpl& operator=(const WebBackendImpl&) = delete;

  void Attach(const Display& display) override {
    display_ = display;
    must_present_ = true;
  }
  bool MousePresent() override { return true; }

  // The buttons held now, and those pressed since the last read even when already released: a short
  // click made while the program was busy is still seen once.
  RawMouse ReadMouse() override {
    ++mouse_reads_;
    const InputCall call(*this);
    Service(Call::Mouse);
    last_call_ = Call::Mouse;
    mouse_moved_ = false;
    RawMouse mouse{driver_x_, driver_y_, buttons_ | unreported_presses_};
    unreported_presses_ = 0;
    return mouse;
  }

  std::string ReadKey() override {
    const InputCall call(*this);
    Service(Call::Key);
    // A wait that reads keys alone (a prompt, the welcome screen) does not look at the mouse: a click
    // made meanwhile is not kept for the mouse read after it, where it would answer the next question.
    if (last_call_ == Call::Key) unreported_presses_ = 0;
    last_call_ = Call::Key;
    return keys_.Take();
  }

  double TimeOfDay() override { return LocalTimeOfDay(); }

  // A new screen (the graphics screen entered, the text screen back at the exit) is shown at once, as the
  // window shows it.
  void ModeChanged() override {
    must_present_ = true;
    frame_allowed_ = true;
    PresentIfDue();
  }

  void TakeScreenshot() override {
    events_.push_back({PageEvent::Kind::Screenshot, 0, 0, 0, {}});
    tintor_web_wake();
  }
  long long MouseReads() const override { return mouse_reads_; }
  double ProgramSeconds() const override { return std::chrono::duration<double>(program_time_).count(); }

 private:
  enum class Call { None, Mouse, Key };

  // The time from the end of one input call to the start of the next is the program's.
  class InputCall {
   public:
    explicit InputCall(WebBackendImpl& backend) : backend_(backend) {
      backend_.program_time_ += Clock::now() - backend_.input_returned_;
    }
    ~InputCall() { backend_.input_returned_ = Clock::now(); }
    InputCall(const InputCall&) = delete;
    InputCall& operator=(const InputCall&) = delete;

   private:
    WebBackendImpl& backend_;
  };

  // Every input call: take in what happened and show the screen when a frame is due. The program is
  // waiting when no input came and it was not busy since the previous input call (it drew nothing that
  // stays, reported no work, took no more than a moment); only then does the call sleep, until the next
  // event or animation frame. A loop that works between its input calls
  // never sleeps, and neither does the key read of a polling pass, whose mouse read has just waited; such
  // work still gives the browser its turn once a frame. A frame that fell due in the sleep is presented
  // by the next call, once the program's next pass has drawn: a preview drawn and wiped on every pass
  // (an outline held still) is then in it, as it is in every frame of a loop that does not sleep.
  void Service(Call call) {
    const bool events = TakeEvents();
    const bool busy = (display_.screen != nullptr && display_.screen->BusySinceInputCall()) ||
                      Clock::now() - input_returned_ > kMoment;
    PresentIfDue();
    const bool same_pass = call == Call::Key && last_call_ == Call::Mouse;
    if (events || busy || same_pass || Unread(call)) {
      if (Clock::now() - last_turn_ >= kLongestBusy) GiveTheBrowserATurn();
      return;
    }
    SettleUnchangedFrame();
    RequestFrameIfPending();
    tintor_web_sleep(WaitMs());
    last_turn_ = Clock::now();
    TakeEvents();
  }

  // Until a screenshot's notice is to go, when one is shown.
  int WaitMs() const {
    const int wait = buttons_ != 0 ? kHeldButtonWaitMs : kLongestWaitMs;
    const double notice_left = notice_until_ - Seconds();
    if (notice_left <= 0) return wait;
    return std::min(wait, static_cast<int>(std::ceil(notice_left * 1000)));
  }

  void GiveTheBrowserATurn() {
    RequestFrameIfPending();
    tintor_web_yield();
    last_turn_ = Clock::now();
  }

  // Input taken in by an earlier call that this kind of read has not yet given to the program.
  bool Unread(Call call) const {
    return call == Call::Mouse ? mouse_moved_ || unreported_presses_ != 0 : !keys_.Empty();
  }

  bool TakeEvents() {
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
        buttons_ |= event.button;
        unreported_presses_ |= event.button;
        break;
      case PageEvent::Kind::Release:
        MoveTo(event);
        buttons_ &= ~event.button;
        mouse_moved_ = true;
        break;
      case PageEvent::Kind::Keys:
        keys_.Put(event.keys);
        break;
      case PageEvent::Kind::Screenshot:
        Screenshot();
        break;
      case PageEvent::Kind::Blur:
        // A button let go outside the page is never told: none is held once the page has lost focus.
        if (buttons_ != 0) mouse_moved_ = true;
        buttons_ = 0;
        break;
    }
  }

  void MoveTo(const PageEvent& event) {
    if (event.driver_x == driver_x_ && event.y == driver_y_) return;
    driver_x_ = event.driver_x;
    driver_y_ = event.y;
    mouse_moved_ = true;
  }

  void Screenshot() {
    if (display_.screen == nullptr) return;
    screenshots_.Take(*display_.screen, Seconds());
    notice_until_ = Seconds() + Screenshots::kNoticeSeconds;
    if (!screenshots_.Saved().empty()) tintor_web_download((directory_ + "/" + screenshots_.Saved()).c_str());
  }

  // The pointer as the driver draws it: where the mouse is now, also while the program reads no mouse (a
  // prompt, the welcome screen), as a mouse driver moves its pointer on every movement.
  PointerView LivePointer() const {
    PointerView pointer = *display_.pointer;
    pointer.driver_x = driver_x_;
    pointer.y = driver_y_;
    return pointer;
  }

  // Whether the image to show differs from the last one presented, told without composing it.
  bool FramePending() const {
    if (display_.screen == nullptr) return false;
    if (must_present_ || screenshots_.FrameDue(Seconds())) return true;
    return presented_.Differs(display_, display_.pointer != nullptr ? LivePointer() : PointerView{});
  }

  // One animation frame asked for while a frame may be pending; its callback lets the next input call
  // present, and wakes a sleeping one.
  void RequestFrameIfPending() {
    if (frame_request_ != 0 || frame_allowed_ || !FramePending()) return;
    frame_request_ = emscripten_request_animation_frame(OnAnimationFrame, this);
  }

  // At most once an animation frame, and only when the image differs from the one presented last: the
  // same pixels or text written again present nothing.
  void PresentIfDue() {
    if (!FramePending()) return;
    if (!frame_allowed_) {
      RequestFrameIfPending();
      return;
    }
    const PointerView pointer = Compose();
    if (must_present_ || frame_ != presented_frame_) {
      Present();
      std::swap(frame_, presented_frame_);
      must_present_ = false;
    }
    // The frame is used up either way (see the window's backend: a preview drawn and wiped on every pass
    // would blink otherwise).
    frame_allowed_ = false;
    UseUpFrame(pointer);
  }

  // A frame pending that would show nothing new (a status line printed again over itself on every pass of
  // a tool) is used up before the program sleeps, with no animation frame asked for it: a program that
  // waits costs the page nothing.
  void SettleUnchangedFrame() {
    if (must_present_ || !FramePending()) return;
    const PointerView pointer = Compose();
    if (frame_ == presented_frame_) {
      UseUpFrame(pointer);
    } else {
      // Composing took in the screenshot's notice due now (shown, or gone once its time is up), which no
      // later look at the display would tell: the frame must be presented.
      must_present_ = true;
    }
  }

  // The image the display shows now, in frame_; gives the pointer drawn on it.
  PointerView Compose() {
    const PointerView pointer = display_.pointer != nullptr ? LivePointer() : PointerView{};
    Display display = display_;
    if (display.pointer != nullptr) display.pointer = &pointer;
    ComposeFrame(display, frame_);
    screenshots_.Decorate(frame_, Seconds(), display_.text);
    return pointer;
  }

  void UseUpFrame(const PointerView& pointer) {
    presented_.Remember(display_, pointer);
    display_.screen->BeginFrame();
  }

  // The frame's 0x00RRGGBB words as the canvas's bytes R, G, B, A.
  void Present() {
    rgba_.resize(frame_.pixels.size());
    std::transform(frame_.pixels.begin(), frame_.pixels.end(), rgba_.begin(), [](std::uint32_t word) {
      return 0xFF000000U | (word & 0xFFU) << 16 | (word & 0xFF00U) | (word >> 16 & 0xFFU);
    });
    tintor_web_put_frame(rgba_.data(), frame_.width, frame_.height);
  }

  static double Seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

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

  static EM_BOOL OnAnimationFrame(double, void* self) {
    auto& backend = *static_cast<WebBackendImpl*>(self);
    backend.frame_request_ = 0;
    backend.frame_allowed_ = true;
    tintor_web_wake();
    return EM_FALSE;
  }

  Display display_{};
  FrameImage frame_{};
  FrameImage presented_frame_{};
  std::vector<std::uint32_t> rgba_;
  PresentedImage presented_{};
  bool must_present_ = true;
  bool frame_allowed_ = true;  // no frame was presented in this animation frame yet
  long frame_request_ = 0;
  Clock::time_point last_turn_{};
  Call last_call_ = Call::None;
  std::deque<PageEvent> events_;
  int noted_x_ = -1;
  int noted_y_ = -1;
  int driver_x_ = kDriverWidth / 2;
  int driver_y_ = kDriverHeight / 2;
  int buttons_ = 0;
  int unreported_presses_ = 0;
  bool mouse_moved_ = false;
  KeyBuffer keys_;
  double notice_until_ = 0.0;
  long long mouse_reads_ = 0;
  Clock::duration program_time_{};
  Clock::time_point input_returned_ = Clock::now();
  std::string directory_;
  Screenshots screenshots_;
};

}  // namespace

std::unique_ptr<WebBackend> WebBackend::Open(const std::string& canvas, const std::string& directory) {
  return std::make_unique<WebBackendImpl>(canvas, directory);
}

}  // namespace tintor
