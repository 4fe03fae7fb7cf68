#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The half of the result table a line belongs to.
enum class Side { Left, Right };

// One note or coin, with where its line stands on the result table.
struct Denomination {
  int tenthsValue;       // value in tenths of a crown
  float divisor;         // what breakDown divides the running remainder by
  std::string_view label;
  Side side;
  int row;
  float cashFactor;      // what cashValue multiplies a count by
  int maxCount;          // the most pieces any admitted amount needs
  int labelColumn;
  int countColumn;
  int cashColumn;
  int zeroMarkColumn;    // the mark for a count of zero fills the last places of the cash field
};

constexpr std::size_t kDenominationCount = 15;

// Largest first: the order of computation, of the counts and of the table lines.
extern const std::array<Denomination, kDenominationCount> kDenominations;

// Pieces of each denomination, in kDenominations order; whole numbers held as Amounts.
struct Breakdown {
  std::array<float, kDenominationCount> counts{};
};
