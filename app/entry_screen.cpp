/*
 * Paints the screen on which an amount is typed, tests the amount's range and shows the notice for
 * one outside it.
 */
#include "app/entry_screen.h"

#include "app/banner.h"
#include "app/colors.h"
#include "app/texts.h"

void showEntryScreen(TextConsole& console) {
  useColors(console, GREEN_ON_BLACK);
  console.clearScreen();
  drawBanner(console);
  console.locate(23, 8);
  console.printLine(RANGE_NOTE);
  // drawBanner leaves blue on grey set, so green must be restored before the amount is typed.
  useColors(console, GREEN_ON_BLACK);
  console.locate(13, 18);
}

bool isValidAmount(float amount) {
  // The upper bound is the exact 100000, the lower one 0.1 as a single holds it.
  return !(static_cast<double>(amount) > 100000.0) && !(amount < 0.1f);
}

void showErrorNotice(TextConsole& console) {
  for (int i = 0; i < 3; ++i) console.beep();
  useColors(console, BLUE_ON_GREY);
  console.locate(20, 8);
  console.printLine(ERROR_LINE);
  console.locate(23, 8);
  console.printLine(CONTINUE_PROMPT);
}
