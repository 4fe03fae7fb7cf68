#include "console/entry/number_syntax.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Outcome = ParsedNumber::Outcome;

std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }
float fromBits(std::uint32_t b) { return std::bit_cast<float>(b); }

const char* nameOf(Outcome o) {
  switch (o) {
    case Outcome::Value: return "Value";
    case Outcome::InvalidText: return "InvalidText";
    case Outcome::Overflow: return "Overflow";
    case Outcome::TypeMismatch: return "TypeMismatch";
  }
  return "?";
}

struct Case {
  std::string text;
  Outcome outcome;
  float value = 0.0f;  // compared bit for bit when outcome == Value
};

Case val(std::string text, float v) { return {std::move(text), Outcome::Value, v}; }
Case bad(std::string text) { return {std::move(text), Outcome::InvalidText}; }
Case ovf(std::string text) { return {std::move(text), Outcome::Overflow}; }
Case mis(std::string text) { return {std::move(text), Outcome::TypeMismatch}; }

std::string printable(const std::string& s) {
  std::string out;
  for (char signedByte : s) {
    const auto c = static_cast<unsigned char>(signedByte);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out.size() > 60 ? out.substr(0, 60) + "...(" + std::to_string(s.size()) + " bytes)" : out;
}

std::vector<Case> cases() {
  const std::string nines300(300, '9');
  const std::string zeros300(300, '0');
  return {
      // Empty and blank lines.
      val("", 0.0f),
      val("   ", 0.0f),
      val(" \t\n ", 0.0f),

      // Plain numbers, blanks inside them, exponents, suffixes, the prefixed form, and the
      // lines that are invalid text, overflow or a type mismatch.
      val("12.50", 12.5f),
      val(".5", 0.5f),
      val("5.", 5.0f),
      val("100 000", 100000.0f),
      val("1e3", 1000.0f),
      val("1D3", 1000.0f),
      val("1E+3", 1000.0f),
      val("1d-3", fromBits(0x3A83126F)),  // 0.001
      val("5E", 5.0f),
      val("E5", 0.0f),
      val(".", 0.0f),
      val("-", 0.0f),
      val("-0.0", 0.0f),  // +0, not -0
      val("-5", -5.0f),
      val("- 5", -5.0f),
      bad("12,50"),
      bad("1,2"),
      bad("1.2.3"),
      bad("1.."),
      bad("5 Kc"),
      val("..", 0.0f),
      ovf("1e39"),
      ovf("1e400"),
      val("1e-50", 0.0f),
      val("12%", 12.0f),
      val("12!", 12.0f),
      val("12#", 12.0f),
      val("12 !", 12.0f),
      val("70000&", 70000.0f),
      mis("12.5%"),
      mis("40000%"),
      mis("1.5&"),
      val("&H1F", 31.0f),
      val("&O17", 15.0f),
      val("&17", 15.0f),
      val("&HFFFF", -1.0f),
      val("&H10000", 65536.0f),
      val("&HFFFF&", 65535.0f),
      val("&H8000", -32768.0f),
      val("&H-1", -1.0f),
      val("&HFFFFFFFF", -1.0f),
      val("&", 0.0f),
      val("&H", 0.0f),
      val("&O", 0.0f),
      bad("&H 1F"),
      val("0.1", fromBits(0x3DCCCCCD)),
      val("99999.99", 99999.9921875f),
      val("123.45", 123.44999694824219f),
      val("0.10000000000000000000000000001", fromBits(0x3DCCCCCD)),

      // The range bounds as the entry reads them, and 1234.56.
      val("100000", 100000.0f),
      val("100000.003", 100000.0f),
      val("100000.004", 100000.0078125f),
      val("0.099999999", fromBits(0x3DCCCCCD)),
      val("0.09999999", 0.0999999865889549255371f),  // 0x3DCCCCCB
      val("1234.56", 1234.56005859375f),

      // Suffixes and what may follow them.
      val("12 %", 12.0f),
      val(" 12 ! \t\n", 12.0f),
      val("-32768%", -32768.0f),
      mis("32768%"),
      mis("-32769%"),
      val("-0%", 0.0f),
      val("0012%", 12.0f),
      mis("12E%"),    // an exponent, even without digits
      mis("12.%"),    // a point, even without digits after it
      mis("%"),       // no digits: not whole
      mis("-&"),
      val("2147483647&", 2147483648.0f),
      val("-2147483648&", -2147483648.0f),
      mis("2147483648&"),
      mis("1234567890123456789012%"),  // more than 18 digits
      bad("12!!"),
      bad("12! x"),
      bad("12!\r"),   // after the suffix only space, tab and line feed
      val("12\r", 12.0f),  // before it a carriage return is ignored
      val("1\r2", 12.0f),
      bad("12$"),

      // The digit part and the exponent.
      bad("1.2."),
      bad("0.."),      // a zero is a digit: the second point ends the number
      val("-..", 0.0f),
      bad("..5"),
      bad("..E5"),     // the number ended after the second point
      bad("1-2"),      // a sign after digits without E or D ends the number
      bad("1+"),
      bad("1 -"),
      val("1e-", 1.0f),
      val("1e+", 1.0f),
      bad("1e+-3"),
      val("1 e 3", 1000.0f),
      val("1e- 3", fromBits(0x3A83126F)),
      bad("1e3.5"),
      bad("1e3e3"),
      val("+7", 7.0f),
      bad("++7"),
      bad("--7"),
      val("1.5E1", 15.0f),
      val("000.0001", fromBits(0x38D1B717)),  // 0.0001
      bad("1 2 x"),
      bad("\x80"),
      bad("1\v"),      // vertical tab and form feed are not blanks
      bad("1\f"),

      // Exponent digit strings of 300 digits: clamped, no overflow of the counter.
      ovf("1e" + nines300),
      val("1e-" + nines300, 0.0f),
      val("-1e-" + nines300, -0.0f),  // an underflow keeps its sign
      val("0e" + nines300, 0.0f),     // zero digits: +0, no overflow
      val("-0e" + nines300, 0.0f),
      val("1e" + zeros300 + "3", 1000.0f),
      val("." + std::string(248, '0') + "1e250", 10.0f),  // 254 bytes
      ovf("1" + std::string(254, '0')),
      val(std::string(250, '9') + "e-249", 10.0f),  // 18 nines kept: 9.99.. -> 10
      val("0." + std::string(253, '0'), 0.0f),

      // Only the first 18 significant digits count, cut off, not rounded. The exact value
      // of the first text lies above 1 + 2^-24 + 2^-53, where correct rounding would give
      // 1 + 2^-23; its first 18 digits lie below, which gives 1.
      val("1.000000059604644889", 1.0f),
      val("1.00000005960464489", fromBits(0x3F800001)),
      val("123456789012345678999999", fromBits(0x65D124D9)),  // as 123456789012345678e6
      val("0.0000000000123456789012345678999", fromBits(0x2D592FFF)),

      // Rounding through extended and double, not straight to single.
      // This value rounds in extended to a double midpoint, which rounds to even, which is
      // a single midpoint, which rounds to even: 0x67800572 (direct rounding: 0x67800573).
      val("1.20912678824440109e24", fromBits(0x67800572)),
      // Just below FLT_MAX + half an ulp, but its double is that midpoint: overflow.
      ovf("3.4028235677973366e38"),
      val("3.4028235e38", fromBits(0x7F7FFFFF)),
      ovf("3.40282357e38"),
      val("-3.4028235e38", fromBits(0xFF7FFFFF)),
      ovf("-3.40282357e38"),
      ovf("5e38"),
      ovf("1.7976931348623157e308"),
      // Subnormal singles and underflow to zero.
      val("1e-45", fromBits(0x00000001)),
      val("7.1e-46", fromBits(0x00000001)),
      val("7e-46", 0.0f),
      val("-7e-46", -0.0f),
      val("1.5e-40", fromBits(0x0001A224)),
      val("-1.5e-40", fromBits(0x8001A224)),
      val("1e-30", fromBits(0x0DA24260)),
      val("1e-38", fromBits(0x006CE3EE)),

      // The prefixed form.
      val("  &h1f  ", 31.0f),
      val("&hff", 255.0f),
      val("&o777", 511.0f),
      val("&H+1F", 31.0f),
      val("&H-", 0.0f),
      val("&H-8000", -32768.0f),
      val("&H-8001", -32769.0f),
      val("&H-FFFF", -65535.0f),
      val("&H7FFF", 32767.0f),
      val("&H7FFFFFFF", 2147483648.0f),  // 2147483647, rounded to single
      val("&H80000000", -2147483648.0f),
      val("&H-80000000", -2147483648.0f),
      val("&H0000000000001", 1.0f),     // leading zeros do not count as bits
      val("&HFFFF!", -1.0f),
      val("&HFFFF#", -1.0f),
      val("&HFFFF%", -1.0f),
      mis("&H10000%"),
      val("&H7FFFFFFF&", 2147483648.0f),
      val("&H-80000000&", -2147483648.0f),
      mis("&H80000000&"),   // U above the limit: not whole
      mis("&HFFFFFFFF&"),
      mis("&HFFFFFFFF%"),
      mis("&H%"),           // no digits: not whole
      mis("&&"),
      val("&H!", 0.0f),
      bad("&H1F !"),        // the suffix must follow the last digit directly
      bad("&H1G"),
      bad("&O8"),
      bad("&18"),
      bad("&H-1-"),
      bad("&H--1"),
      bad("& H1F"),
      bad("&H1F.5"),
      bad("&H1\r"),
      // More than 32 bits: overflow.
      ovf("&H123456789"),
      ovf("&H100000000"),
      ovf("&O40000000000"),
      val("&O37777777777", -1.0f),
      ovf("&H" + std::string(250, 'F')),
      ovf("&H123456789%"),
      // A sign before "&" makes it the decimal form; "&" is then the suffix of a number
      // without digits, and the suffix is judged before the rest of the line.
      mis("-&H10"),
  };
}

TEST(ParseNumber, Table) {
  for (const Case& c : cases()) {
    SCOPED_TRACE("text \"" + printable(c.text) + "\"");
    const ParsedNumber got = parseNumber(c.text);
    EXPECT_EQ(nameOf(got.outcome), std::string(nameOf(c.outcome)));
    if (c.outcome == Outcome::Value && got.outcome == Outcome::Value) {
      EXPECT_EQ(bitsOf(got.value), bitsOf(c.value))
          << "got " << got.value << ", want " << c.value;
    }
  }
}

// Any line of up to 255 bytes is answered without a crash, and a value is never NaN or
// infinite. Run under a sanitizer build to catch undefined behaviour as well.
TEST(ParseNumber, ArbitraryBytesAreAnswered) {
  std::mt19937 rng(4711);
  const std::string alphabet = "0123456789.+-eEdDhHoO&!#%, \t\n\r";
  for (int i = 0; i < 20000; ++i) {
    std::string text(rng() % 256, '\0');
    const bool numberish = (i % 2) == 0;
    for (char& c : text) {
      c = numberish ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() & 0xFF);
    }
    const ParsedNumber got = parseNumber(text);
    if (got.outcome == Outcome::Value) {
      ASSERT_TRUE(std::isfinite(got.value)) << printable(text);
    }
  }
}

}  // namespace
