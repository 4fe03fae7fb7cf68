#pragma once

#include "app/denomination.h"
#include "console/screen/text_console.h"

// The answer to a valid amount: the amount screen, then the breakdown screen.
void showResults(TextConsole& console, float amount);

// The amount as entered and as rounded, for two seconds.
void showAmountScreen(TextConsole& console, float amount, float roundedAmount);

// The rounded amount and, a second later, the table of pieces and their worth.
void showBreakdownScreen(TextConsole& console, float roundedAmount, const Breakdown& breakdown);
