/*
 * Builds the parts in the order the class declares them, as later ones are made from earlier ones,
 * then hands the backend pointers to the finished screen, text and pointer view.
 */
#include "editor/program.h"

#include <utility>

namespace tintor {

Program::Program(std::unique_ptr<Backend> backend, std::filesystem::path directory)
    : backend_(std::move(backend)),
      services_(*backend_, std::move(directory)),
      mouse_(*backend_),
      editor_(services_, mouse_) {
  backend_->Attach(Display{&services_.screen, &services_.text, &mouse_.View()});
}

}  // namespace tintor
