/*
 * Times the number work behind one amount, from parsing to formatted table values, without drawing
 * anything.
 */
#include <benchmark/benchmark.h>

#include "app/cash_arithmetic.h"
#include "app/denomination.h"
#include "app/texts.h"
#include "console/entry/number_syntax.h"
#include "console/picture/picture.h"

namespace {

void BM_parseNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseNumber("12345.67"));
}
BENCHMARK(BM_parseNumber);

void BM_formatPicture(benchmark::State& state) {
  float value = 12345.67f;
  for (auto _ : state) {
    // Makes the compiler treat value as changed, so it cannot work out the picture once ahead of
    // the loop.
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(formatPicture(MONEY_PICTURE, value));
  }
}
BENCHMARK(BM_formatPicture);

// Everything one amount costs: rounding, breakdown, and the fifteen table lines.
void BM_oneAmount(benchmark::State& state) {
  // Rounds to 12345.7, which needs eight kinds of piece (5000, 2000, 200, 100, 20, 5, 0.5, 0.2),
  // so eight of the fifteen lines also format a cash value.
  float amount = 12345.67f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(amount);
    RoundedAmount rounded = roundToTenths(amount);
    Breakdown breakdown = breakDown(rounded.roundedAmount);
    for (std::size_t i = 0; i < kDenominations.size(); ++i) {
      float count = breakdown.counts[i];
      benchmark::DoNotOptimize(formatPicture(COUNT_PICTURE, count));
      if (count > 0)
        benchmark::DoNotOptimize(formatPicture(MONEY_PICTURE, cashValue(count, kDenominations[i])));
    }
  }
}
BENCHMARK(BM_oneAmount);

}  // namespace
