/*
 * Checks the rounding of an amount to tenths, its breakdown into denominations and the cash value
 * of a count. Amounts are single-precision, so a typed decimal is often held slightly above or
 * below its value, and the expected results follow the held value. Tables of worked examples come
 * first, then sweeps over wide ranges whose expected results are computed separately, from
 * integers where possible. The breakdown is given amounts that are already rounded to tenths.
 */
#include "app/cash_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using Counts = std::array<float, kDenominationCount>;

// The Amount that the entry gives for a typed text: the single nearest to it.
float typed(const char* text) { return std::strtof(text, nullptr); }

// The single nearest to t / 10, found without the code under test: of the float next to
// the quotient and its neighbours, the one whose tenfold is closest to t (exact in double).
float nearestTenth(int t) {
  const float guess = static_cast<float>(t / 10.0);
  float best = guess;
  // The second arguments only give the direction, down or up; 2e6 lies above the largest quotient,
  // 100000.
  for (float candidate : {std::nextafter(guess, 0.0f), std::nextafter(guess, 2e6f)}) {
    if (std::fabs(candidate * 10.0 - t) < std::fabs(best * 10.0 - t)) best = candidate;
  }
  return best;
}

// The doubles spell out singles exactly, so they can be compared without a tolerance. For example
// 0.35 is held as 0.34999999..., whose tenfold lies below 3.5 and gives 3, while 0.15 is held just
// above its value and gives 2.
struct RoundCase {
  const char* typed;
  double held;
  double tenthsCount;
  double roundedAmount;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.typed; }

const std::vector<RoundCase> kRoundCases = {
    {"0.1", 0.100000001490116119384765625, 1, 0.100000001490116119384765625},
    {"0.15", 0.1500000059604644775390625, 2, 0.20000000298023223876953125},
    {"0.25", 0.25, 2, 0.20000000298023223876953125},
    {"0.35", 0.3499999940395355224609375, 3, 0.300000011920928955078125},
    {"0.55", 0.550000011920928955078125, 6, 0.60000002384185791015625},
    {"0.75", 0.75, 8, 0.800000011920928955078125},
    {"0.95", 0.949999988079071044921875, 9, 0.89999997615814208984375},
    {"1.25", 1.25, 12, 1.2000000476837158203125},
    {"1.75", 1.75, 18, 1.7999999523162841796875},
    {"8888.85", 8888.849609375, 88888, 8888.7998046875},
    {"12345.67", 12345.669921875, 123457, 12345.7001953125},
    {"40000.05", 40000.05078125, 400001, 40000.1015625},
    {"70000.05", 70000.046875, 700000, 70000},
    {"70000.45", 70000.453125, 700005, 70000.5},
    {"70000.55", 70000.546875, 700005, 70000.5},
    {"99999.9", 99999.8984375, 999999, 99999.8984375},
    {"99999.94", 99999.9375, 999999, 99999.8984375},
    {"99999.95", 99999.953125, 1000000, 100000},
    {"100000.001", 100000, 1000000, 100000},
    {"1234.56", 1234.56005859375, 12346, 1234.5999755859375},
};

class RoundToTenthsTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToTenthsTest, RoundsTheHeldValue) {
  const RoundCase& c = GetParam();
  const float amount = typed(c.typed);
  // Confirms the starting single first; with another one the expected results below would not
  // apply.
  ASSERT_EQ(amount, c.held);
  const RoundedAmount r = roundToTenths(amount);
  EXPECT_EQ(r.tenthsCount, c.tenthsCount);
  EXPECT_EQ(r.roundedAmount, c.roundedAmount);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, RoundToTenthsTest, testing::ValuesIn(kRoundCases));

TEST(RoundToTenthsTest, ExactQuartersGoToTheEvenTenth) {
  EXPECT_EQ(roundToTenths(2.5f).tenthsCount, 25.0f);
  // Quarters are exact in a single over this whole range, so the tenfold is a true tie. 10k is
  // even, so 10k + 2.5 goes down to 10k + 2 and 10k + 7.5 goes up to 10k + 8.
  for (int k = 0; k <= 99999; ++k) {
    const float whole = static_cast<float>(k);
    const float tenths = whole * 10.0f;
    ASSERT_EQ(roundToTenths(whole + 0.25f).tenthsCount, tenths + 2.0f) << k << ".25";
    ASSERT_EQ(roundToTenths(whole + 0.75f).tenthsCount, tenths + 8.0f) << k << ".75";
  }
}

// Typed amounts ending in 5 hundredths go up or down by where their single lies, which
// changes with the binary exponent of the whole-crown part k.
struct HalfCase {
  int hundredths;
  std::vector<std::pair<int, int>> roundsUpFor;  // ranges of k, inclusive
};

// The ranges begin and end at powers of two, where the spacing of singles changes: 40000.05 is
// held as 40000.05078125 and goes up, 70000.05 as 70000.046875 and goes down. 25 and 75 hundredths
// are exact ties, so their direction does not depend on k.
const std::vector<HalfCase> kHalfCases = {
    {5, {{4, 15}, {64, 255}, {1024, 4095}, {16384, 65535}}},
    {15, {{0, 0}, {2, 7}, {32, 127}, {512, 2047}, {8192, 32767}}},
    {25, {}},
    {35, {{1, 1}, {8, 31}, {128, 511}, {2048, 8191}, {32768, 99999}}},
    {45, {{1, 3}, {16, 63}, {256, 1023}, {4096, 16383}, {65536, 99999}}},
    {55, {{0, 0}, {4, 15}, {64, 255}, {1024, 4095}, {16384, 65535}}},
    {65, {{2, 7}, {32, 127}, {512, 2047}, {8192, 32767}}},
    {75, {{0, 99999}}},
    {85, {{0, 1}, {8, 31}, {128, 511}, {2048, 8191}, {32768, 99999}}},
    {95, {{1, 3}, {16, 63}, {256, 1023}, {4096, 16383}, {65536, 99999}}},
};

TEST(RoundToTenthsTest, FiveHundredthsGoUpOrDownByTheWholePart) {
  // Samples at both ends of every range and next to them.
  for (const HalfCase& c : kHalfCases) {
    std::vector<int> samples = {0, 99999};
    for (const auto& [first, last] : c.roundsUpFor)
      samples.insert(samples.end(), {first - 1, first, last, last + 1});
    for (int k : samples) {
      // Stepping outside a range that starts at 0 or ends at 99999 gives -1 or 100000, which are
      // not part of the table.
      if (k < 0 || k > 99999 || (k == 0 && c.hundredths == 5)) continue;
      bool up = false;
      for (const auto& [first, last] : c.roundsUpFor) up = up || (first <= k && k <= last);
      char text[16];
      std::snprintf(text, sizeof text, "%d.%02d", k, c.hundredths);
      // For 40000.05 this is 400000 + 0 + 1 = 400001; for 1.95 it is 10 + 9 + 1 = 20.
      const float expected = static_cast<float>(10 * k + c.hundredths / 10 + (up ? 1 : 0));
      EXPECT_EQ(roundToTenths(typed(text)).tenthsCount, expected) << text;
    }
  }
}

// The counts stand in the order of kDenominations, from 5000 down to 0.1. 1234.56 is first rounded
// to 1234.6, then split into 1000, 200, 20, 10, twice 2, 0.5 and 0.1.
struct BreakdownCase {
  const char* typed;
  Counts counts;
};

void PrintTo(const BreakdownCase& c, std::ostream* os) { *os << c.typed; }

const std::vector<BreakdownCase> kBreakdownCases = {
    {"0.1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    {"0.3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},  // tenfold 3.0000001 is a tie
    {"0.6", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
    {"1.3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1}},  // needs the re-snap
    {"1.4", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0}},  // needs the re-snap
    {"1234.56", {0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 2, 0, 1, 0, 1}},
    {"8888.8", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"12345.67", {2, 1, 0, 0, 1, 1, 0, 2, 0, 1, 0, 0, 1, 1, 0}},
    {"99999.9", {19, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}},
    {"99999.95", {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"100000", {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"100000.001", {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

class BreakDownTest : public testing::TestWithParam<BreakdownCase> {};

TEST_P(BreakDownTest, CountsLargestFirst) {
  const BreakdownCase& c = GetParam();
  EXPECT_EQ(breakDown(roundToTenths(typed(c.typed)).roundedAmount).counts, c.counts);
}

INSTANTIATE_TEST_SUITE_P(Amounts, BreakDownTest, testing::ValuesIn(kBreakdownCases));

TEST(BreakDownTest, EveryTenthsCountDecomposesExactly) {
  std::array<int, kDenominationCount> largest{};
  int failures = 0;
  for (int t = 1; t <= 1000000 && failures < 10; ++t) {
    const float amount = nearestTenth(t);
    const RoundedAmount r = roundToTenths(amount);
    // An amount that is already the single nearest to a tenth must come back unchanged.
    if (r.tenthsCount != static_cast<float>(t) || r.roundedAmount != amount) {
      ADD_FAILURE() << "tenths count " << t << " rounds to " << r.tenthsCount;
      ++failures;
      continue;
    }
    const Breakdown b = breakDown(amount);
    // The reference is the same largest-first division done in whole tenths, where nothing can be
    // lost. For t = 13 it takes one piece of 10, leaving 3, then one of 2 and one of 1.
    int rest = t;
    bool exact = true;
    for (std::size_t i = 0; i < kDenominationCount; ++i) {
      const int pieces = rest / kDenominations[i].tenthsValue;
      rest -= pieces * kDenominations[i].tenthsValue;
      exact = exact && b.counts[i] == static_cast<float>(pieces) &&
              pieces <= kDenominations[i].maxCount;
      largest[i] = std::max(largest[i], pieces);
    }
    if (!exact || rest != 0) {
      ADD_FAILURE() << "tenths count " << t << " breaks down wrongly";
      ++failures;
    }
  }
  // The loop showed that no count exceeds its maxCount; this shows that each maximum is also
  // reached, such as 20 pieces of 5000 at t = 1000000.
  for (std::size_t i = 0; i < kDenominationCount; ++i)
    EXPECT_EQ(largest[i], kDenominations[i].maxCount) << kDenominations[i].label;
}

// The smallest denominations have no exact single, so the product carries the held factor: two
// pieces of 0.2 give twice 0.20000000298..., not 0.4.
TEST(CashValueTest, IsCountTimesTheHeldFactor) {
  const struct {
    float count;
    std::size_t row;
    double cash;
  } cases[] = {
      {20, 0, 100000},
      {19, 0, 95000},
      {2, 10, 4},
      {1, 12, 0.5},
      {1, 13, 0.20000000298023223876953125},
      {2, 13, 0.4000000059604644775390625},
      {1, 14, 0.100000001490116119384765625},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cashValue(c.count, kDenominations[c.row]), c.cash) << kDenominations[c.row].label;
}

}  // namespace
