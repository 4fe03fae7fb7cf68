// One entry line through parseNumber: the outcome is sound, blanks around the line and the
// case of its letters change nothing, and a plain decimal agrees with the C library's own
// correctly rounded conversion taken through the same extended -> double -> single steps.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/entry/number_syntax.h"

namespace {

using Outcome = ParsedNumber::Outcome;

// The editor's line never holds more.
constexpr std::size_t kMaxLine = 255;
constexpr int kSignificantDigits = 18;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

bool same(const ParsedNumber& a, const ParsedNumber& b) {
  return a.outcome == b.outcome &&
         std::bit_cast<std::uint32_t>(a.value) == std::bit_cast<std::uint32_t>(b.value);
}

void checkOutcome(const ParsedNumber& got) {
  switch (got.outcome) {
    case Outcome::Value:
      require(std::isfinite(got.value), "a value is finite");
      break;
    case Outcome::InvalidText:
    case Outcome::Overflow:
    case Outcome::TypeMismatch:
      require(std::bit_cast<std::uint32_t>(got.value) == 0, "a failure carries +0");
      break;
    default:
      require(false, "one of the four outcomes");
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string upperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// For a plain decimal (sign, digits with at most one point, "e" or "E" with a sign and up
// to four digits, nothing else), whose digits after the 18th significant one are all
// zeros, so that the digits the parser keeps give the exact value: the outcome.
std::optional<ParsedNumber> plainDecimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int significant = 0;
  bool anyDigit = false;
  bool nonZeroIgnored = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (isDigit(c)) {
      anyDigit = true;
      if (significant > 0 || c != '0') ++significant;
      if (significant > kSignificantDigits && c != '0') nonZeroIgnored = true;
    } else {
      break;
    }
  }
  if (!anyDigit || nonZeroIgnored) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == digits || i - digits > 4) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  if (significant == 0) return ParsedNumber{Outcome::Value, 0.0f};

  const std::string copy(text);
  volatile long double extended = std::strtold(copy.c_str(), nullptr);
  volatile double d = static_cast<double>(extended);
  if (std::isinf(d)) return ParsedNumber{Outcome::Overflow, 0.0f};
  volatile float f = static_cast<float>(d);
  if (std::isinf(f)) return ParsedNumber{Outcome::Overflow, 0.0f};
  return ParsedNumber{Outcome::Value, f};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxLine) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedNumber got = parseNumber(text);
  checkOutcome(got);

  const std::string padded = " \t\n" + std::string(text) + "\n\t ";
  require(same(parseNumber(padded), got), "blanks around the line change nothing");
  require(same(parseNumber(upperCased(text)), got), "letters count without regard to case");

  if (const std::optional<ParsedNumber> expected = plainDecimal(text))
    require(same(got, *expected), "a plain decimal agrees with the C library");
  return 0;
}
