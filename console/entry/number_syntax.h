#pragma once

#include <string_view>

// The outcome of converting one entry line.
struct ParsedNumber {
  enum class Outcome { Value, InvalidText, Overflow, TypeMismatch };
  Outcome outcome = Outcome::Value;
  float value = 0.0f;  // meaningful when outcome == Value
};

// Converts the bytes of one entry line (code page 437, up to 255 bytes, any byte values)
// to a single-precision value or to one of the three failures. Pure; never throws.
//
// Decimal form: blanks (space, tab, line feed, and carriage return too) are ignored
// anywhere inside the number; optional sign; digits with at most one point; an optional
// exponent "E"/"D" (any case) with optional sign and digits (exponent 0 without digits).
// Only the first 18 significant digits count (later ones are cut off, not rounded); the
// exact value of that 18-digit integer times the power of ten is rounded to extended
// precision (64-bit significand), then to double, then to single, ties to even each time.
// No digit, or only zeros, gives +0 whatever the sign; an underflow keeps its sign.
//
// Prefixed form: "&H" hexadecimal, "&O" or "&" octal, sign allowed right after the prefix,
// read as 32 bits, and as 16 bits where the upper half is zero and no "&" follows.
// Digits worth 2^32 or more give Overflow.
//
// Type suffixes "!", "#", "%", "&"; after the number and its suffix only space, tab and
// line feed may follow.
//
// Where more than one failure applies, the earlier step of the reading decides:
// Overflow (the value) before TypeMismatch (the suffix) before InvalidText (the rest of
// the line). So "1e400%" and "1e400 Kc" are Overflow.
ParsedNumber parseNumber(std::string_view text);
