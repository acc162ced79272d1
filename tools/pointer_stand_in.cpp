/*
 * Makes one pointer call per change of side, however many passes repeat it, by testing the flag
 * first.
 */
#include "tools/pointer_stand_in.h"

namespace tintor {

void PointerStandIn::StandIn(Editor& editor) {
  if (pointer_hidden_) return;
  editor.HidePointer();
  pointer_hidden_ = true;
}

void PointerStandIn::GiveBack(Editor& editor) {
  if (!pointer_hidden_) return;
  editor.ShowPointer();
  pointer_hidden_ = false;
}

}  // namespace tintor
