#pragma once

#include <filesystem>
#include <memory>

#include "display/backend.h"
#include "display/mouse2/mouse2.h"
#include "display/screen_services.h"
#include "editor/editor.h"

namespace tintor {

// The whole program's parts, wired together once: the backend, the services working in `directory`, the
// mouse driver and the Editor, with the screen, text and pointer attached to the backend for display.
// The program's entry, the test sessions and the benchmarks all start from one.
class Program {
 public:
  Program(std::unique_ptr<Backend> backend, std::filesystem::path directory);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Backend& backend() { return *backend_; }
  ScreenServices& services() { return services_; }
  MouseDriver& mouse() { return mouse_; }
  Editor& editor() { return editor_; }

 private:
  std::unique_ptr<Backend> backend_;
  ScreenServices services_;
  MouseDriver mouse_;
  Editor editor_;
};

}  // namespace tintor
