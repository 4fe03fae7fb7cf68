#pragma once

#include <chrono>
#include <cstdint>

// A moment on the console's monotonic clock, counted from an arbitrary origin. The real
// terminal reads the system's steady clock; the headless console keeps a virtual one.
using Instant = std::chrono::nanoseconds;

// The PC timer ticks 1193182 / 65536 times a second (about 18.2 Hz); pauses count in ticks.
constexpr Instant ticksToDuration(std::int64_t ticks) {
  return Instant(ticks * 65536LL * 1000000000LL / 1193182LL);
}
