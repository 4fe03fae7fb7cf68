#pragma once

#include <cstdint>

// The 512-bit integers of the scaling hold every intermediate for powers up to this
// magnitude in either direction.
constexpr int kMaxScalingPower = 100;

// The exact value m * 10^e (m > 0, |e| <= kMaxScalingPower) rounded once to 64
// significant bits, to nearest with ties to even: every product and quotient of exact
// operands is thus rounded exactly once. For |e| <= 27, where 10^|e| is exact in extended
// precision, this equals the hardware's m * 10^e or m / 10^-e.
long double scaleExactly(std::uint64_t m, int e);
