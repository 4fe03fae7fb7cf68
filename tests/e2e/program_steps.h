#pragma once

#include <gtest/gtest.h>

#include <string>

#include <vterm.h>

#include "app/texts.h"
#include "console/screen/screen_model.h"
#include "terminal_harness.h"

// The steps of the program that the end-to-end tests wait for.

inline const std::u32string kPrompt = U"Zadejte castku ? ";

// The entry prompt at (row, column), its row drawn to the end in the entry's black, and
// the underline cursor shown on the typing cell: the cursor is placed last, so the whole
// screen is drawn. libvterm does not read the Linux console's cursor shapes: `shapeKnown`
// off skips the shape.
inline void waitForEntry(TerminalHarness& terminal, int row = 13, int column = 18,
                         bool shapeKnown = true) {
  const int typingColumn = column + static_cast<int>(kPrompt.size());
  ASSERT_TRUE(terminal.waitFor([&] {
    return terminal.rowText(row, column, typingColumn - 1) == kPrompt &&
           terminal.cell(row, kScreenColumns).background == 0 && terminal.cursorVisible() &&
           (!shapeKnown || terminal.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE) &&
           terminal.cursorRow() == row && terminal.cursorColumn() == typingColumn;
  })) << "cursor at " << terminal.cursorRow() << "," << terminal.cursorColumn();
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
