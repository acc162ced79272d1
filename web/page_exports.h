#pragma once

#include "editor/program.h"
#include "platform/web/web_backend.h"

namespace tintor {

// The running program, open to the page's script (its buttons, its uploads, window.tintor) for as long as
// the session lives.
class PageSession {
 public:
  PageSession(Program& program, WebBackend& backend);
  ~PageSession();
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;
};

}  // namespace tintor
