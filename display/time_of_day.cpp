/*
 * Turns one reading of the system clock into local seconds since midnight.
 */
#include "display/time_of_day.h"

#include <time.h>

#include <chrono>
#include <ctime>

namespace tintor {

double LocalTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::chrono::duration<double> fraction = now - std::chrono::system_clock::from_time_t(seconds);
  // At 01:02:03.5 this is 3600 + 120 + 3 + 0.5 = 3723.5.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction.count();
}

}  // namespace tintor
