#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace tintor {

enum class LineEnd { Continue, End };

// An item of PrintItem: a text as it is, or a number formatted as PRINT does.
struct Integer {
  std::int32_t value = 0;
};
struct Single {
  float value = 0.0F;
  Single() = default;
  explicit Single(double v) : value(static_cast<float>(v)) {}
};
using Item = std::variant<std::string_view, Integer, Single>;

}  // namespace tintor
