#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The numeric field of a picture: '#' digit positions with an optional decimal point.
struct PictureField {
  int integerPositions = 0;
  bool hasPoint = false;
  int decimalPlaces = 0;
};

// A magnitude of 0.d1d2d3... x 10^exponent. Zero is the single digit "0" with exponent 0;
// otherwise the first digit is not '0' and there are no trailing zeros.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Raised for a picture that the formatter cannot use.
class IllegalFunctionCall : public std::runtime_error {
 public:
  IllegalFunctionCall() : std::runtime_error("Illegal function call") {}
};

// Reads the field at the start of the picture; throws IllegalFunctionCall when there is no
// '#' or the field, point included, has more than 24 positions.
PictureField parsePicture(std::string_view picture);

// The exact binary value in decimal, cut to 16 significant digits; an exact half of the
// 16th digit goes down. `value` must be finite.
DecimalDigits toDecimalDigits(float value);

// Keeps the first `n` significant digits, deciding by the first dropped digit alone, so a
// half goes away from zero. Rounding everything away leaves zero with the sign kept.
DecimalDigits roundDigits(const DecimalDigits& dd, int n);

// The field text for `value`: right-aligned in the picture's width, or in full behind '%'
// when the integer part does not fit.
std::string formatPicture(std::string_view picture, float value);
