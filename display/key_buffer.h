#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace tintor {

// A backend's keyboard buffer: the bytes of the keys pressed, in order, an extended key as 0 and its scan
// code.
class KeyBuffer {
 public:
  void Put(char byte) { bytes_.push_back(byte); }
  void Put(std::string_view bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  bool Empty() const { return bytes_.empty(); }
  // The next key, taken whole: one character, or 0 and its scan code; "" when none is waiting.
  std::string Take();

 private:
  std::deque<char> bytes_;
};

}  // namespace tintor
