#pragma once

#include "console/screen/text_console.h"

// The entry screen: banner, range note, and the cursor and colours set for the prompt.
void showEntryScreen(TextConsole& console);

// Whether an entered amount lies in the range the program works with, 0.10 to 100 000.
bool isValidAmount(float amount);

// The answer to an amount out of range: three beeps, the error line and the continue prompt.
void showErrorNotice(TextConsole& console);
