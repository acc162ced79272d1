#include "web/end_request.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, tintor_page_end_asked, (), {
  return Module["tintorEndAsked"] ? 1 : 0;
});
// clang-format on

namespace tintor {

namespace {

void EndIfAsked() {
  if (tintor_page_end_asked() != 0) throw ExitRequested{};
}

}  // namespace

// Asked before the call and after it: a call that waits (at most a second) wakes to find the request.
RawMouse EndOnRequest::ReadMouse() {
  EndIfAsked();
  const RawMouse mouse = backend_->ReadMouse();
  EndIfAsked();
  return mouse;
}

std::string EndOnRequest::ReadKey() {
  EndIfAsked();
  std::string key = backend_->ReadKey();
  EndIfAsked();
  return key;
}

}  // namespace tintor
