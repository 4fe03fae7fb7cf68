#include "console/entry/number_syntax.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "console/entry/exact_scaling.h"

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
static_assert(kMaxPowerUp <= kMaxScalingPower && kMaxPowerDown <= kMaxScalingPower);

ParsedNumber valueOf(float v) { return ParsedNumber{Outcome::Value, v}; }
ParsedNumber failure(Outcome o) { return ParsedNumber{o, 0.0f}; }

// ---------------------------------------------------------------------------------
// Rounding to single precision.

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
  // A '\0' byte is a character of the line, not its end: only atEnd() ends it.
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

// The type suffix, if the next character is one.
char readSuffix(Scanner& s) {
  if (s.atEnd() || !isSuffix(s.peek())) return '\0';
  const char suffix = s.peek();
  s.advance();
  return suffix;
}

// ---------------------------------------------------------------------------------
// The decimal form: sign, digits with at most one point, exponent, suffix, and only
// blanks after them. Blanks inside the number are skipped at every step.

// What the reading of a decimal number found.
struct DecimalNumber {
  bool negative = false;
  std::uint64_t mantissa = 0;  // the first 18 significant digits
  int significant = 0;         // significant digits seen, at most 255
  int pow10 = 0;               // turns the mantissa into the number, before the exponent
  bool anyDigit = false;
  bool sawPoint = false;
  bool sawExponent = false;
  int exponent = 0;
};

void readSign(Scanner& s, bool& negative) {
  s.skipDecimalBlanks();
  if (s.peek() == '+' || s.peek() == '-') {
    negative = s.peek() == '-';
    s.advance();
  }
}

// The digits and the point. False when the number ended after a second point, which
// leaves no room for an exponent.
bool readDigits(Scanner& s, DecimalNumber& n) {
  for (;;) {
    s.skipDecimalBlanks();
    const char c = s.peek();
    if (!s.atEnd() && isDigit(c)) {
      s.advance();
      n.anyDigit = true;
      const int digit = c - '0';
      if (n.significant == 0 && digit == 0) {
        if (n.sawPoint) --n.pow10;  // a leading zero after the point still moves it
        continue;
      }
      if (n.significant < kSignificantDigits) {
        n.mantissa = n.mantissa * 10 + static_cast<std::uint64_t>(digit);
        if (n.sawPoint) --n.pow10;
      } else if (!n.sawPoint) {
        ++n.pow10;  // ignored, but it stands before the point
      }
      ++n.significant;
    } else if (!s.atEnd() && c == '.') {
      if (!n.sawPoint) {
        n.sawPoint = true;
        s.advance();
        continue;
      }
      // A second point ends the number before it once a digit has been read;
      // otherwise it is taken and the number ends after it.
      if (n.anyDigit) return true;
      s.advance();
      return false;
    } else {
      return true;
    }
  }
}

// "E" or "D" always begins the exponent; without digits it is 0.
void readExponent(Scanner& s, DecimalNumber& n) {
  s.skipDecimalBlanks();
  const char e = upper(s.peek());
  if (s.atEnd() || (e != 'E' && e != 'D')) return;
  s.advance();
  n.sawExponent = true;
  bool negative = false;
  readSign(s, negative);
  int exponent = 0;
  for (;;) {
    s.skipDecimalBlanks();
    if (s.atEnd() || !isDigit(s.peek())) break;
    const int digit = s.peek() - '0';
    s.advance();
    if (exponent < kExponentClamp) exponent = exponent * 10 + digit;
  }
  if (exponent > kExponentClamp) exponent = kExponentClamp;
  n.exponent = negative ? -exponent : exponent;
}

// The 18 significant digits, padded with zeros, times the power of ten.
ParsedNumber decimalValue(const DecimalNumber& n) {
  if (n.significant == 0) return valueOf(0.0f);  // no digit, or only zeros: +0 whatever the sign
  const int used = n.significant < kSignificantDigits ? n.significant : kSignificantDigits;
  std::uint64_t m = n.mantissa;
  for (int i = used; i < kSignificantDigits; ++i) m *= 10;
  const int e = n.pow10 - (kSignificantDigits - used) + n.exponent;
  if (e > kMaxPowerUp) return failure(Outcome::Overflow);
  if (e < -kMaxPowerDown) return valueOf(n.negative ? -0.0f : 0.0f);  // underflow keeps the sign
  const long double magnitude = scaleExactly(m, e);
  return roundToSingle(n.negative ? -magnitude : magnitude);
}

// "%" and "&" want a whole number written without point and exponent, in their range.
bool suffixAccepts(char suffix, const DecimalNumber& n) {
  if (suffix != '%' && suffix != '&') return true;
  if (!n.anyDigit || n.sawPoint || n.sawExponent) return false;
  // Without a point no digit is ignored unless there are more than 18, and 19 or more
  // significant digits are far beyond either range.
  if (n.significant > kSignificantDigits) return false;
  const auto whole = static_cast<std::int64_t>(n.mantissa);
  return fitsSuffix(suffix, n.negative ? -whole : whole);
}

ParsedNumber parseDecimal(Scanner& s) {
  DecimalNumber n;
  readSign(s, n.negative);
  if (readDigits(s, n)) readExponent(s, n);
  // A carriage return right after the number is still inside it and ignored; after a
  // suffix it is not.
  s.skipDecimalBlanks();
  const char suffix = readSuffix(s);
  const bool restIsBlank = s.restIsBlank();

  const ParsedNumber result = decimalValue(n);
  if (result.outcome != Outcome::Value) return result;
  if (!suffixAccepts(suffix, n)) return failure(Outcome::TypeMismatch);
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

  const char suffix = readSuffix(s);  // right after the last digit, no blanks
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
