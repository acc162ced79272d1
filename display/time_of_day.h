#pragma once

namespace tintor {

// Seconds since midnight by the local clock, with their fraction, as the PC's clock gave them.
double LocalTimeOfDay();

}  // namespace tintor
