/*
 * Takes keys off the buffer's front, keeping an extended key's two bytes together.
 */
#include "display/key_buffer.h"

namespace tintor {

std::string KeyBuffer::Take() {
  if (bytes_.empty()) return {};
  std::string key(1, bytes_.front());
  bytes_.pop_front();
  if (key.front() == '\0' && !bytes_.empty()) {
    key += bytes_.front();
    bytes_.pop_front();
  }
  return key;
}

}  // namespace tintor
