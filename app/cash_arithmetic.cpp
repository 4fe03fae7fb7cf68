#include "app/cash_arithmetic.h"

#include <cfloat>
#include <cmath>

// Amounts must round to single precision exactly where they are stored; a target that may
// carry floats in wider registers would hide those stores.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in float");

namespace {

// Each operation is rounded once at working precision and becomes an Amount only where it
// is stored; which values the later steps see depends on those stores. Double gives the
// same results as extended precision for every admitted amount and stays in SSE registers.
using Working = double;

constexpr float kTenthsPerCrown = 10.0f;
constexpr float kHundredthsPerCrown = 100.0f;

// Index of the 0.50 Kc row: from here on the remainder is counted in tenths.
constexpr std::size_t kFirstTenthsRow = 12;

float store(Working value) { return static_cast<float>(value); }

Working widen(float amount) { return static_cast<Working>(amount); }

// Pulls a remainder that drifted off its hundredths back to the single nearest one;
// without this small coins go missing (1.3 would lose its 0.10 coin).
float resnap(float remainder) {
  if (std::trunc(remainder) == remainder) return remainder;
  const float hundredths = store(std::rint(widen(remainder) * widen(kHundredthsPerCrown)));
  return store(widen(hundredths) / widen(kHundredthsPerCrown));
}

}  // namespace

RoundedAmount roundToTenths(float amount) {
  // Not stored before rounding: the product must stay exact, or 0.35 would become 0.4.
  const Working product = widen(amount) * widen(kTenthsPerCrown);
  const float tenthsCount = store(std::rint(product));
  return {tenthsCount, store(widen(tenthsCount) / widen(kTenthsPerCrown))};
}

Breakdown breakDown(float roundedAmount) {
  Breakdown breakdown;
  float remainder = roundedAmount;
  for (std::size_t i = 0; i < kDenominations.size(); ++i) {
    const Working divisor = widen(kDenominations[i].divisor);
    if (i == kFirstTenthsRow) remainder = store(widen(remainder) * widen(kTenthsPerCrown));
    const float count = store(std::trunc(widen(remainder) / divisor));
    breakdown.counts[i] = count;
    remainder = resnap(store(widen(remainder) - widen(count) * divisor));
  }
  return breakdown;
}

float cashValue(float count, const Denomination& denomination) {
  return store(widen(count) * widen(denomination.cashFactor));
}
