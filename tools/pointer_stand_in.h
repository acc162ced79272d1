#pragma once

#include "editor/editor.h"

namespace tintor {

// A flashing block or frame that stands in for the pointer wherever it may be placed: the pointer is hidden
// once when it comes to such a position and shown once when it leaves, so the driver's count stays paired
// however many passes it spends on either side. It begins with the pointer hidden by its caller.
class PointerStandIn {
 public:
  // A position where the stand-in shows: the pointer goes away, if it is not away already.
  void StandIn(Editor& editor);
  // Any other position: the pointer comes back, if the stand-in had it away.
  void GiveBack(Editor& editor);

 private:
  bool pointer_hidden_ = true;
};

}  // namespace tintor
