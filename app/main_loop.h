#pragma once

#include "console/screen/text_console.h"

enum class LoopChoice { NewAmount, Leave };

// Runs passes of entry and answer until the user leaves, then ends the program.
[[noreturn]] void MainLoop(TextConsole& console);

// Waits for the space bar (a new amount) or Esc (leave); other keys are dropped.
LoopChoice waitForSpaceOrEsc(TextConsole& console);

// The farewell screen, its pause, and the end of the program.
[[noreturn]] void showFarewell(TextConsole& console);
