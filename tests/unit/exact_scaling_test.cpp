#include "console/entry/exact_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// Where 10^|e| is exact in extended precision (|e| <= 27), the hardware's own long double
// product or quotient is the one correctly rounded result; the scaling must agree with it
// bit for bit, for 18-digit numbers as the parser gives them and for any 64-bit one.
TEST(ExactScaling, AgreesWithTheHardwareWhereThePowerIsExact) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 40000; ++i) {
    const std::uint64_t m = (i % 2 == 0) ? 100000000000000000ULL + rng() % 900000000000000000ULL
                                         : (rng() | 1u);
    const int e = static_cast<int>(rng() % 55) - 27;  // -27 .. 27
    long double pow10 = 1.0L;
    for (int k = 0; k < (e < 0 ? -e : e); ++k) pow10 *= 10.0L;  // exact up to 10^27
    volatile long double mm = static_cast<long double>(m);
    volatile long double hardware = e < 0 ? mm / pow10 : mm * pow10;
    ASSERT_EQ(scaleExactly(m, e), hardware) << m << "e" << e;
  }
}

// Beyond the exact powers the compiler's conversion of the same decimal literal, correctly
// rounded to 64 bits, is the reference.
TEST(ExactScaling, MatchesCorrectlyRoundedLiteralsAtTheEndsOfTheRange) {
  struct Case {
    std::uint64_t m;
    int e;
    long double literal;
  };
  const Case cases[] = {
      {1, -100, 1e-100L},
      {1, 100, 1e100L},
      {999999999999999999ULL, 21, 999999999999999999e21L},
      {100000000000000000ULL, -100, 100000000000000000e-100L},
      {123456789012345678ULL, -50, 123456789012345678e-50L},
      {123456789012345678ULL, 28, 123456789012345678e28L},
      {314159265358979323ULL, -28, 314159265358979323e-28L},
      {18446744073709551615ULL, 0, 18446744073709551615.0L},
      {18446744073709551615ULL, -99, 18446744073709551615e-99L},
      {120912678824440109ULL, 7, 120912678824440109e7L},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scaleExactly(c.m, c.e), c.literal) << c.m << "e" << c.e;
}

}  // namespace
