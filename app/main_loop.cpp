/*
 * Repeats one pass: entry screen, typed amount, answer or error notice, then a key that starts the
 * next pass or leaves. Leaving goes through showFarewell, which does not return, so the loop needs
 * no exit of its own.
 */
#include "app/main_loop.h"

#include "app/colors.h"
#include "app/entry_screen.h"
#include "app/result_screens.h"
#include "app/texts.h"
#include "console/entry/amount_entry.h"

void MainLoop(TextConsole& console) {
  for (;;) {
    showEntryScreen(console);
    float amount = readAmount(console, AMOUNT_PROMPT);
    if (isValidAmount(amount)) {
      showResults(console, amount);
    } else {
      showErrorNotice(console);
    }
    if (waitForSpaceOrEsc(console) == LoopChoice::Leave) showFarewell(console);
  }
}

LoopChoice waitForSpaceOrEsc(TextConsole& console) {
  for (;;) {
    std::string lastKey = console.pollKey();
    // Any other key falls through and the next poll follows at once, so keys already queued are
    // used up before the wait.
    if (lastKey == " ") return LoopChoice::NewAmount;
    if (lastKey == "\x1B") return LoopChoice::Leave;
    // Nothing waiting: sleep until a key comes rather than poll in a busy loop.
    if (lastKey.empty()) console.waitForKey();
  }
}

void showFarewell(TextConsole& console) {
  console.clearScreen();
  useColors(console, BLINKING_BLACK_ON_GREY);
  int row = 10;
  for (std::string_view line : FAREWELL_LINES) {
    console.locate(row++, 15);
    console.printLine(line);
  }
  console.pauseSeconds(5);
  useColors(console, GREEN_ON_BLACK);
  console.clearScreen();
  console.beep();
  console.closeConsole();
}
