/*
 * Shows the answer to one amount on two timed screens. showResults rounds once and uses that value
 * for both screens and for the breakdown, so the table splits the very figure it displays.
 * Positions come from kDenominations and numbers from a Breakdown in the same order, so one index
 * serves both.
 */
#include "app/result_screens.h"

#include "app/banner.h"
#include "app/cash_arithmetic.h"
#include "app/colors.h"
#include "app/texts.h"
#include "console/picture/print_picture.h"

namespace {

// Counts, then cash or the zero mark, for the lines [first, last) of one half of the table.
void drawTableHalf(TextConsole& console, const Breakdown& breakdown, std::size_t first,
                   std::size_t last) {
  // A separate pass for the counts, so the half fills its count column before any cash value
  // appears.
  for (std::size_t i = first; i < last; ++i) {
    console.locate(kDenominations[i].row, kDenominations[i].countColumn);
    printPicture(console, COUNT_PICTURE, breakdown.counts[i]);
  }
  for (std::size_t i = first; i < last; ++i) {
    const Denomination& line = kDenominations[i];
    float count = breakdown.counts[i];
    if (count > 0) {
      console.locate(line.row, line.cashColumn);
      printPicture(console, MONEY_PICTURE, cashValue(count, line));
    }
    // The money picture is nine wide and spans columns 29 to 37 on the left; the four-character
    // mark at column 34 ends there too.
    if (count == 0) {
      console.locate(line.row, line.zeroMarkColumn);
      console.printLine(ZERO_COUNT_MARK);
    }
  }
}

}  // namespace

void showResults(TextConsole& console, float amount) {
  RoundedAmount rounded = roundToTenths(amount);
  showAmountScreen(console, amount, rounded.roundedAmount);
  Breakdown breakdown = breakDown(rounded.roundedAmount);
  showBreakdownScreen(console, rounded.roundedAmount, breakdown);
}

void showAmountScreen(TextConsole& console, float amount, float roundedAmount) {
  console.clearScreen();
  drawBanner(console);
  useColors(console, LIGHT_GREEN_ON_BLACK);
  // The labels have 14 and 20 characters, so starting in columns 19 and 13 makes both end in
  // column 32.
  console.locate(13, 19);
  console.printLine(AMOUNT_ENTERED_LABEL);
  console.locate(14, 13);
  console.printLine(AMOUNT_ROUNDED_LABEL);
  useColors(console, GREEN_ON_BLACK);
  console.locate(13, 34);
  printPicture(console, MONEY_PICTURE, amount);
  console.locate(14, 34);
  printPicture(console, MONEY_PICTURE, roundedAmount);
  console.pauseSeconds(2);
}

void showBreakdownScreen(TextConsole& console, float roundedAmount, const Breakdown& breakdown) {
  console.clearScreen();
  drawBanner(console);
  // The banner's blue on grey is still set and colours the prompt, label and amount.
  console.locate(23, 8);
  console.printLine(CONTINUE_PROMPT);
  console.locate(9, 13);
  console.printLine(BREAKDOWN_AMOUNT_LABEL);
  console.locate(9, 21);
  printPicture(console, MONEY_PICTURE, roundedAmount);
  console.pauseSeconds(1);

  useColors(console, GREEN_ON_BLACK);
  console.locate(11, 15);
  console.printLine(BREAKDOWN_HEADER);
  for (const Denomination& line : kDenominations) {
    console.locate(line.row, line.labelColumn);
    console.printLine(line.label);
  }
  // Must equal the number of leading Side::Left rows in kDenominations, 5000 down to 50.
  constexpr std::size_t kLeftLines = 7;
  drawTableHalf(console, breakdown, 0, kLeftLines);
  drawTableHalf(console, breakdown, kLeftLines, kDenominations.size());
}
