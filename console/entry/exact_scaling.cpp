#include "console/entry/exact_scaling.h"

#include <array>
#include <cstddef>
#include <limits>

// The value is rounded to 64 bits exactly here and only held in a long double, which must
// therefore hold 64 bits at least: the x87 extended format (as on x86-64 Linux) or a wider
// one (the quadruple precision of WebAssembly).
static_assert(std::numeric_limits<long double>::digits >= 64,
              "scaleExactly needs long double with a 64-bit significand at least");

namespace {

// An unsigned integer of 512 bits, little-endian 32-bit limbs. 10^100 * 2^2 fits easily.
class Big {
 public:
  explicit Big(std::uint64_t v) {
    limbs_[0] = static_cast<std::uint32_t>(v);
    limbs_[1] = static_cast<std::uint32_t>(v >> 32);
  }

  void mulSmall(std::uint32_t f) {
    std::uint64_t carry = 0;
    for (auto& l : limbs_) {
      const std::uint64_t t = static_cast<std::uint64_t>(l) * f + carry;
      l = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }

  void shiftLeft1() {
    std::uint32_t carry = 0;
    for (auto& l : limbs_) {
      const std::uint32_t next = l >> 31;
      l = (l << 1) | carry;
      carry = next;
    }
  }

  // Requires *this >= o.
  void subtract(const Big& o) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(limbs_[i]) - o.limbs_[i] - borrow;
      limbs_[i] = static_cast<std::uint32_t>(t);
      borrow = (t >> 32) & 1u;
    }
  }

  friend int compare(const Big& a, const Big& b) {
    for (std::size_t i = kLimbs; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  static constexpr std::size_t kLimbs = 16;
  std::array<std::uint32_t, kLimbs> limbs_{};
};

void mulPow10(Big& b, int n) {
  for (; n >= 9; n -= 9) b.mulSmall(1000000000u);
  for (; n > 0; --n) b.mulSmall(10u);
}

// value * 2^exponent, by exact multiplications (the program links no maths library).
long double scaleByPowerOfTwo(long double value, int exponent) {
  constexpr long double kTwoTo32 = 4294967296.0L;
  for (; exponent >= 32; exponent -= 32) value *= kTwoTo32;
  for (; exponent <= -32; exponent += 32) value /= kTwoTo32;
  if (exponent > 0) value *= static_cast<long double>(std::uint64_t{1} << exponent);
  if (exponent < 0) value /= static_cast<long double>(std::uint64_t{1} << -exponent);
  return value;
}

}  // namespace

long double scaleExactly(std::uint64_t m, int e) {
  Big r(m);
  Big d(1);
  if (e > 0) mulPow10(r, e);
  if (e < 0) mulPow10(d, -e);

  // Normalise so that d <= r < 2d; then value = (r / d) * 2^binExp.
  int binExp = 0;
  while (compare(r, d) < 0) {
    r.shiftLeft1();
    --binExp;
  }
  for (;;) {
    Big twice = d;
    twice.shiftLeft1();
    if (compare(r, twice) < 0) break;
    d = twice;
    ++binExp;
  }

  // Long division, one quotient bit at a time; the first bit is always 1.
  std::uint64_t q = 0;
  for (int i = 0; i < 64; ++i) {
    q <<= 1;
    if (compare(r, d) >= 0) {
      r.subtract(d);
      q |= 1u;
    }
    r.shiftLeft1();
  }
  // Now r is twice the remainder: compare it with d for the rounding.
  const int half = compare(r, d);
  if (half > 0 || (half == 0 && (q & 1u) != 0)) {
    if (q == std::numeric_limits<std::uint64_t>::max()) {
      q = std::uint64_t{1} << 63;
      ++binExp;
    } else {
      ++q;
    }
  }
  // q has exactly 64 bits: the conversion and the power-of-two scaling are exact.
  return scaleByPowerOfTwo(static_cast<long double>(q), binExp - 63);
}
