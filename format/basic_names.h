#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tintor {

// The longest name QuickBASIC takes for a variable, an array or a label.
inline constexpr std::size_t kMaxBasicNameLength = 40;

// Whether QuickBASIC 4.5 and QB64 both take the name for an array and a label: a letter, then letters and
// digits, at most 40 of them, no keyword (nor a keyword without its $), not starting with FN (a DEF FN
// function's name).
bool IsBasicName(std::string_view name);

// The names of one BASIC source, each told apart from the others whatever its case.
class BasicNames {
 public:
  // A name for what `wanted` names (a file's name, say): its letters and digits, with a letter first, no
  // keyword, at most `length` long, and none given before (a number is put after it then).
  std::string Give(std::string_view wanted, std::size_t length = kMaxBasicNameLength);

  // Keeps the name from being given again.
  void Take(std::string_view name);

 private:
  bool Taken(std::string_view name) const;
  std::vector<std::string> taken_;
};

}  // namespace tintor
