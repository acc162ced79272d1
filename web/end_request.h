#pragma once

#include <memory>
#include <string>
#include <utility>

#include "display/backend.h"

namespace tintor {

// A backend that ends the program when the page asks (Module.tintorEndAsked: another tab takes the folder
// over, or the page changes the folder it works in), as closing the window ends it: every input call from
// then on throws ExitRequested, and the dispatcher runs the exit sequence, keeping the work not saved.
class EndOnRequest : public Backend {
 public:
  explicit EndOnRequest(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

  void Attach(const Display& display) override { backend_->Attach(display); }
  bool MousePresent() override { return backend_->MousePresent(); }
  RawMouse ReadMouse() override;
  std::string ReadKey() override;
  double TimeOfDay() override { return backend_->TimeOfDay(); }
  void ModeChanged() override { backend_->ModeChanged(); }

 private:
  std::unique_ptr<Backend> backend_;
};

}  // namespace tintor
