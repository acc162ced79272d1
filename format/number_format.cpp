#include "format/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tintor {

namespace {

constexpr int kSignificantDigits = 7;

char SignPosition(bool negative) {
  return negative ? '-' : ' ';
}

// A whole number below 10^7 or a half below 10^6 has at most seven significant digits, so the rounding to
// seven changes nothing and the fixed form holds it: its digits are written as they are. Every pointer
// position (driver x / 2) is one, and the status line prints one on every pass of the tools.
std::optional<std::string> WholeOrHalfText(bool negative, double magnitude) {
  const double twice = magnitude * 2;
  if (twice != std::floor(twice)) return std::nullopt;
  const bool half = std::fmod(twice, 2.0) != 0.0;
  if (magnitude >= (half ? 1e6 : 1e7)) return std::nullopt;
  const auto whole = static_cast<std::int32_t>(magnitude);
  std::string text(1, SignPosition(negative));
  if (whole != 0) text += std::to_string(whole);
  if (half) text += ".5";
  return text + ' ';
}

}  // namespace

std::string FormatInteger(std::int32_t value) {
  const std::int64_t wide = value;
  return SignPosition(wide < 0) + std::to_string(std::llabs(wide)) + ' ';
}

// The value is first rounded to 7 significant digits, d1.d2...d7 x 10^e (with the float's exact binary value,
// so 0.1F gives 1000000 x 10^-7), and trailing zeros are dropped, leaving k digits. The fixed form needs
// max(e + 1, k) digits for e >= 0 and (-e - 1) + k digits (the zeros after the point count) for e < 0; when
// that is more than 7 the value is written d.ddddddE+nn instead, with its k digits:
//   9999999 -> " 9999999 ", 12345678 -> " 1.234568E+07 ", 1E7 -> " 1E+07 ",
//   .0001 -> " .0001 ", .0000001 -> " .0000001 ", .00000001 -> " 1E-08 ".
std::string FormatReal(float value) {
  std::string text(1, SignPosition(std::signbit(value) && value != 0.0F));
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude == 0.0) return text + "0 ";
  if (!std::isfinite(magnitude)) return text + (std::isnan(magnitude) ? "NaN " : "Inf ");
  if (std::optional<std::string> exact = WholeOrHalfText(std::signbit(value), magnitude)) return *exact;

  // "d.dddddde+XX": 7 digits, correctly rounded.
  char scientific[32] = {};
  std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, magnitude);
  std::string digits;
  digits += scientific[0];
  digits.append(scientific + 2, kSignificantDigits - 1);
  const int exponent = std::atoi(scientific + kSignificantDigits + 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int k = static_cast<int>(digits.size());

  const int fixed_digits = exponent >= 0 ? std::max(exponent + 1, k) : -exponent - 1 + k;
  if (fixed_digits > kSignificantDigits) {
    text += digits[0];
    if (k > 1) text += '.' + digits.substr(1);
    const std::string exponent_digits = std::to_string(std::abs(exponent));
    text += exponent < 0 ? "E-" : "E+";
    if (exponent_digits.size() < 2) text += '0';
    return text + exponent_digits + ' ';
  }
  if (exponent < 0)
    return text + '.' + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits + ' ';
  const auto whole_digits = static_cast<std::size_t>(exponent + 1);
  if (static_cast<std::size_t>(k) <= whole_digits)
    return text + digits + std::string(whole_digits - k, '0') + ' ';
  return text + digits.substr(0, whole_digits) + '.' + digits.substr(whole_digits) + ' ';
}

}  // namespace tintor
