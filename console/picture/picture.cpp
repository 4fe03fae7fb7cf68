#include "console/picture/picture.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxFieldPositions = 24;
constexpr std::size_t kSignificantDigits = 16;

// The longest exact decimal expansion of a float (a normal just above 2^-126) has 112
// significant digits; glibc prints every one of them exactly.
constexpr int kExactDigitsAfterFirst = 120;

// From this many integer positions too many on, the number goes behind '%' in exponent form.
constexpr int kExponentFormExcess = 5;

std::size_t countRun(std::string_view picture, std::size_t& at, char c) {
  const std::size_t start = at;
  while (at < picture.size() && picture[at] == c) ++at;
  return at - start;
}

DecimalDigits zero(bool negative) { return {negative, "0", 0}; }

void dropTrailingZeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Adds one unit to the last digit, carrying through nines; digits that become zero are
// dropped. No digits at all, or all nines, carry into a new leading 1.
void roundUp(std::string& digits, int& exponent) {
  std::size_t end = digits.size();
  while (end > 0 && digits[end - 1] == '9') --end;
  if (end == 0) {
    digits.assign(1, '1');
    ++exponent;
    return;
  }
  digits.resize(end);
  ++digits.back();
}

bool aboveHalf(std::string_view dropped) {
  if (dropped.front() != '5') return dropped.front() > '5';
  return dropped.find_first_not_of('0', 1) != std::string_view::npos;
}

// `count` digits of `r` starting at `first`, counted from its leading digit; places
// outside the held digits are zeros.
std::string digitsFrom(const DecimalDigits& r, int first, int count) {
  std::string out;
  for (int i = first; i < first + count; ++i) {
    const bool held = i >= 0 && i < static_cast<int>(r.digits.size());
    out += held ? r.digits[static_cast<std::size_t>(i)] : '0';
  }
  return out;
}

// "%", the sign, then d.ddd with one significant digit per digit position of the picture,
// and "E+" with at least two exponent digits. Only numbers far too large get here, so the
// exponent is always positive.
std::string exponentForm(const PictureField& field, const DecimalDigits& dd) {
  const int significant = field.integerPositions + field.decimalPlaces;
  const DecimalDigits r = roundDigits(dd, significant);
  std::string text = dd.negative ? "%-" : "%";
  text += r.digits.front();
  if (significant > 1) {
    text += '.';
    text += digitsFrom(r, 1, significant - 1);
  }
  const int exponent = r.exponent - 1;
  text += exponent < 10 ? "E+0" : "E+";
  return text + std::to_string(exponent);
}

}  // namespace

PictureField parsePicture(std::string_view picture) {
  PictureField field;
  std::size_t at = 0;
  field.integerPositions = static_cast<int>(countRun(picture, at, '#'));
  if (at < picture.size() && picture[at] == '.') {
    field.hasPoint = true;
    ++at;
    field.decimalPlaces = static_cast<int>(countRun(picture, at, '#'));
  }
  const int digitPositions = field.integerPositions + field.decimalPlaces;
  if (digitPositions == 0 || digitPositions + (field.hasPoint ? 1 : 0) > kMaxFieldPositions)
    throw IllegalFunctionCall();
  return field;
}

DecimalDigits toDecimalDigits(float value) {
  if (value == 0.0f) return zero(false);
  DecimalDigits dd;
  dd.negative = value < 0.0f;
  // "d.ddd...e+XX" with every digit of the exact binary value.
  char text[kExactDigitsAfterFirst + 16];
  std::snprintf(text, sizeof text, "%.*e", kExactDigitsAfterFirst,
                std::fabs(static_cast<double>(value)));
  const std::string_view exact(text);
  const std::size_t e = exact.find('e');
  dd.digits = exact.substr(0, e);
  dd.digits.erase(1, 1);
  dd.exponent = std::atoi(text + e + 1) + 1;
  const bool up = aboveHalf(std::string_view(dd.digits).substr(kSignificantDigits));
  dd.digits.resize(kSignificantDigits);
  if (up)
    roundUp(dd.digits, dd.exponent);
  else
    dropTrailingZeros(dd.digits);
  return dd;
}

DecimalDigits roundDigits(const DecimalDigits& dd, int n) {
  const auto keep = static_cast<std::size_t>(n);
  if (dd.digits.size() <= keep) return dd;
  DecimalDigits r = dd;
  r.digits.resize(keep);
  if (dd.digits[keep] >= '5') {
    roundUp(r.digits, r.exponent);
  } else if (keep == 0) {
    r = zero(dd.negative);
  } else {
    dropTrailingZeros(r.digits);
  }
  return r;
}

std::string formatPicture(std::string_view picture, float value) {
  const PictureField field = parsePicture(picture);
  const DecimalDigits dd = toDecimalDigits(value);
  const int significant = dd.exponent + field.decimalPlaces;
  // Below a tenth of the last place the value rounds to zero whatever its digits.
  const DecimalDigits r =
      significant >= 0 ? roundDigits(dd, significant) : zero(dd.negative);
  const int integerDigits = (r.digits != "0" && r.exponent > 0) ? r.exponent : 0;
  const int sign = dd.negative ? 1 : 0;
  const int excess = integerDigits + sign - field.integerPositions;
  if (excess >= kExponentFormExcess) return exponentForm(field, dd);

  std::string number = dd.negative ? "-" : "";
  if (integerDigits > 0)
    number += digitsFrom(r, 0, integerDigits);
  else if (field.integerPositions - sign >= 1)
    number += '0';
  if (field.hasPoint) {
    number += '.';
    number += digitsFrom(r, r.exponent, field.decimalPlaces);
  }
  if (excess > 0) return "%" + number;

  const std::size_t width =
      static_cast<std::size_t>(field.integerPositions) + (field.hasPoint ? 1 : 0) +
      static_cast<std::size_t>(field.decimalPlaces);
  return std::string(width - number.size(), ' ') + number;
}
