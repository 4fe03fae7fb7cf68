#pragma once

#include "app/denomination.h"

// Both are Amounts: the whole number of tenths of a crown and the single nearest to it / 10.
struct RoundedAmount {
  float tenthsCount;
  float roundedAmount;
};

// Rounds an admitted amount (0.1 to 100000) to the nearest tenth of a crown; a held value
// exactly half-way goes to the even tenth.
RoundedAmount roundToTenths(float amount);

// Counts the pieces of each denomination, largest first, for a rounded amount.
Breakdown breakDown(float roundedAmount);

// The worth of `count` pieces of `denomination`.
float cashValue(float count, const Denomination& denomination);
