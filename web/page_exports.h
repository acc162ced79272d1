#pragma once

#include "display/web/web_backend.h"
#include "editor/program.h"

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
