#include "console/entry/number_syntax.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

// The conversion rounds to extended precision with a 64-bit significand. The value is rounded to 64 bits exactly here and only held in a long
// double, which must therefore hold 64 bits at least: the x87 extended format (as on
// x86-64 Linux) or a wider one (the quadruple precision of WebAssembly).
static_assert(std::numeric_limits<long double>::digits >= 64,
              "parseNumber needs long double with a 64-bit significand at least");

namespace {

using Outcome = ParsedNumber::Outcome;

constexpr int kSignificantDigits = 18;

// Exponent digits beyond this magnitude cannot change the outcome: the digits and the
// point of a line shift the value by at most 10^+-255, so past +-100000 the result is
// overflow or zero either way. Clamping keeps the arithmetic on a string of hundreds of
// exponent digits free of integer overflow.
constexpr int kExponentClamp = 100000;

// With the 18-digit integer M in [1e17, 1e18), M * 10^e is at least 1e39 > FLT_MAX for
// e > 21, and below 1e-82, far under half the smallest subnormal single, for e < -100.
constexpr int kMaxPowerUp = 21;
constexpr int kMaxPowerDown = 100;

ParsedNumber valueOf(float v) { return ParsedNumber{Outcome::Value, v}; }
ParsedNumber failure(Outcome o) { return ParsedNumber{o, 0.0f}; }

// ---------------------------------------------------------------------------------
// Exact rounding of M * 10^e to a 64-bit significand.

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

// The exact value m * 10^e (m > 0, -kMaxPowerDown <= e <= kMaxPowerUp) rounded once to
// 64 significant bits, to nearest with ties to even. Every product and quotient of exact
// operands is thus rounded exactly once; for |e| <= 27, where
// 10^|e| is exact in extended precision, this equals the hardware's m * 10^e or m / 10^-e.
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

// Extended -> double -> single, each a real rounding to nearest, ties to even. The volatile
// stores keep the compiler from carrying a wider value past either step.
ParsedNumber roundToSingle(long double extended) {
  volatile long double x = extended;
  volatile double d = static_cast<double>(x);
  if (std::isinf(d)) return failure(Outcome::Overflow);
  volatile float f = static_cast<float>(d);
  if (std::isinf(f)) return failure(Outcome::Overflow);
  return valueOf(f);
}

// ---------------------------------------------------------------------------------
// Scanning.

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDecimalBlank(char c) { return isBlank(c) || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isSuffix(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  void advance() { ++pos_; }

  void skipBlanks() {
    while (!atEnd() && isBlank(text_[pos_])) ++pos_;
  }
  // Inside the decimal form carriage return is ignored as well.
  void skipDecimalBlanks() {
    while (!atEnd() && isDecimalBlank(text_[pos_])) ++pos_;
  }
  // "End of text": the character '\0' in the line is not the end, so test atEnd().
  bool restIsBlank() {
    skipBlanks();
    return atEnd();
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The demand of "%" (16-bit) or "&" (32-bit) on a whole number.
bool fitsSuffix(char suffix, std::int64_t v) {
  if (suffix == '%') return v >= -32768 && v <= 32767;
  if (suffix == '&') return v >= -2147483648LL && v <= 2147483647LL;
  return true;
}

// ---------------------------------------------------------------------------------
// The decimal form (steps 3 to 6).

ParsedNumber parseDecimal(Scanner& s) {
  bool negative = false;
  s.skipDecimalBlanks();
  if (s.peek() == '+' || s.peek() == '-') {
    negative = s.peek() == '-';
    s.advance();
  }

  // Digit part. mantissa holds the first 18 significant digits; pow10 is the power of
  // ten that turns it into the number (before the exponent).
  std::uint64_t mantissa = 0;
  int significant = 0;  // significant digits seen, at most 255
  int pow10 = 0;
  bool anyDigit = false;
  bool sawPoint = false;
  bool endedAtSecondPoint = false;
  for (;;) {
    s.skipDecimalBlanks();
    const char c = s.peek();
    if (!s.atEnd() && isDigit(c)) {
      s.advance();
      anyDigit = true;
      const int digit = c - '0';
      if (significant == 0 && digit == 0) {
        if (sawPoint) --pow10;  // a leading zero after the point still moves it
        continue;
      }
      if (significant < kSignificantDigits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit);
        if (sawPoint) --pow10;
      } else if (!sawPoint) {
        ++pow10;  // ignored, but it stands before the point
      }
      ++significant;
    } else if (!s.atEnd() && c == '.') {
      if (!sawPoint) {
        sawPoint = true;
        s.advance();
      } else {
        // A second point ends the number before it once a digit has been read;
        // otherwise it is taken and the number ends after it.
        if (!anyDigit) {
          s.advance();
          endedAtSecondPoint = true;
        }
        break;
      }
    } else {
      break;
    }
  }

  // Exponent: "E" or "D" always begins it.
  bool sawExponent = false;
  int exponent = 0;
  if (!endedAtSecondPoint) {
    s.skipDecimalBlanks();
    const char e = upper(s.peek());
    if (!s.atEnd() && (e == 'E' || e == 'D')) {
      s.advance();
      sawExponent = true;
      bool expNegative = false;
      s.skipDecimalBlanks();
      if (s.peek() == '+' || s.peek() == '-') {
        expNegative = s.peek() == '-';
        s.advance();
      }
      for (;;) {
        s.skipDecimalBlanks();
        if (s.atEnd() || !isDigit(s.peek())) break;
        const int digit = s.peek() - '0';
        s.advance();
        if (exponent < kExponentClamp) exponent = exponent * 10 + digit;
      }
      if (exponent > kExponentClamp) exponent = kExponentClamp;
      if (expNegative) exponent = -exponent;
    }
  }

  // Suffix, after ignored blanks; then nothing but blanks. (A carriage return right
  // after the number is still "inside" it and ignored; after a suffix it is not.)
  s.skipDecimalBlanks();
  char suffix = '\0';
  if (!s.atEnd() && isSuffix(s.peek())) {
    suffix = s.peek();
    s.advance();
  }
  const bool restIsBlank = s.restIsBlank();

  // The value.
  ParsedNumber result = valueOf(0.0f);  // no digit, or only zeros: +0 whatever the sign
  if (significant > 0) {
    const int used = significant < kSignificantDigits ? significant : kSignificantDigits;
    std::uint64_t m = mantissa;
    for (int i = used; i < kSignificantDigits; ++i) m *= 10;  // pad to 18 digits
    const int e = pow10 - (kSignificantDigits - used) + exponent;
    if (e > kMaxPowerUp) {
      result = failure(Outcome::Overflow);
    } else if (e < -kMaxPowerDown) {
      result = valueOf(negative ? -0.0f : 0.0f);  // underflow keeps the sign
    } else {
      const long double magnitude = scaleExactly(m, e);
      result = roundToSingle(negative ? -magnitude : magnitude);
    }
  }
  if (result.outcome != Outcome::Value) return result;

  // The suffix: "%" and "&" want a whole number written without point and exponent.
  if (suffix == '%' || suffix == '&') {
    if (!anyDigit || sawPoint || sawExponent) return failure(Outcome::TypeMismatch);
    // Without a point no digit is ignored unless there are more than 18, and 19 or more
    // significant digits are far beyond either range.
    if (significant > kSignificantDigits) return failure(Outcome::TypeMismatch);
    const auto whole = static_cast<std::int64_t>(mantissa);
    if (!fitsSuffix(suffix, negative ? -whole : whole)) return failure(Outcome::TypeMismatch);
  }

  // Only blanks may follow.
  if (!restIsBlank) return failure(Outcome::InvalidText);
  return result;
}

// ---------------------------------------------------------------------------------
// The prefixed form: "&H", "&O" or "&", then an optional sign, then digits, no blanks.

ParsedNumber parsePrefixed(Scanner& s) {
  s.advance();  // "&"
  unsigned base = 8;
  const char p = upper(s.peek());
  if (!s.atEnd() && (p == 'H' || p == 'O')) {
    base = p == 'H' ? 16 : 8;
    s.advance();
  }
  bool negative = false;
  if (s.peek() == '+' || s.peek() == '-') {
    negative = s.peek() == '-';
    s.advance();
  }

  std::uint64_t u = 0;  // stays below 2^36: it stops growing once beyond 32 bits
  bool anyDigit = false;
  bool beyond32Bits = false;
  for (; !s.atEnd(); s.advance()) {
    const char c = upper(s.peek());
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    if (digit >= base) break;
    anyDigit = true;
    if (!beyond32Bits) {
      u = u * base + digit;
      if (u > 0xFFFFFFFFu) beyond32Bits = true;
    }
  }

  char suffix = '\0';
  if (!s.atEnd() && isSuffix(s.peek())) {  // right after the last digit, no blanks
    suffix = s.peek();
    s.advance();
  }
  const bool restIsBlank = s.restIsBlank();

  // Digits worth 2^32 or more give Overflow, as the value
  // cannot be represented in the 32 bits the prefixed form works in; like the decimal
  // form's overflow this is decided before the suffix and the rest of the line.
  if (beyond32Bits) return failure(Outcome::Overflow);

  // The sign applies modulo 2^32; the result is read as a two's-complement 32-bit value.
  const auto u32 = static_cast<std::uint32_t>(u);
  const std::uint32_t bits = negative ? static_cast<std::uint32_t>(0u - u32) : u32;
  std::int64_t value = bits >= 0x80000000u ? static_cast<std::int64_t>(bits) - 0x100000000LL
                                           : static_cast<std::int64_t>(bits);
  const bool inLimits = u <= (negative ? 2147483648u : 2147483647u);
  if (inLimits && (bits >> 16) == 0 && suffix != '&') {
    // The 16-bit rule: the lower 16 bits as a two's-complement 16-bit value.
    value = bits >= 0x8000u ? static_cast<std::int64_t>(bits) - 0x10000 : bits;
  }

  if (suffix == '%' || suffix == '&') {
    if (!anyDigit || !inLimits || !fitsSuffix(suffix, value)) {
      return failure(Outcome::TypeMismatch);
    }
  }
  if (!restIsBlank) return failure(Outcome::InvalidText);

  // |value| < 2^31: exact in double, so this is the one rounding to single.
  volatile double d = static_cast<double>(value);
  volatile float f = static_cast<float>(d);
  return valueOf(f);
}

}  // namespace

ParsedNumber parseNumber(std::string_view text) {
  Scanner s(text);
  s.skipBlanks();
  if (!s.atEnd() && s.peek() == '&') return parsePrefixed(s);
  return parseDecimal(s);
}
