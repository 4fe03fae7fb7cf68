#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/texts.h"
#include "terminal_harness.h"

// The steps of the program that the end-to-end tests wait for.

inline const std::u32string kPrompt = U"Zadejte castku ? ";

// The entry prompt at (row, column), with the cursor shown to wait for typing.
inline void waitForEntry(TerminalHarness& terminal, int row = 13, int column = 18) {
  ASSERT_TRUE(terminal.waitForText(row, column, kPrompt));
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.cursorVisible(); }));
}

// The continue prompt on row 23: the error notice or the breakdown screen is complete.
inline void waitForContinuePrompt(TerminalHarness& terminal) {
  ASSERT_TRUE(terminal.waitForText(23, 8, utf32(std::string(CONTINUE_PROMPT))));
}

// From the entry screen through the error notice to the farewell screen: 0, Enter, Esc.
inline void goToTheFarewell(TerminalHarness& terminal) {
  terminal.send("0\r");
  waitForContinuePrompt(terminal);
  terminal.send("\x1B");
  ASSERT_TRUE(terminal.waitForText(10, 15, U"Nashledanou"));
}
