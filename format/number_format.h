#pragma once

#include <cstdint>
#include <string>

namespace tintor {

// Numbers as QuickBASIC's PRINT shows them: a sign position (blank or "-"), the digits, one blank behind.
// 5 -> " 5 ", -12 -> "-12 ".
std::string FormatInteger(std::int32_t value);

// Single precision: up to 7 significant digits, no trailing zeros, no point when whole, no "0" before the
// point (0.5 -> " .5 "); values needing more than 7 digits in that form use d.ddddddE+nn.
std::string FormatReal(float value);

}  // namespace tintor
