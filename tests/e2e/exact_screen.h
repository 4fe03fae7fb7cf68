#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "console/screen/screen_model.h"
#include "terminal_harness.h"

// Reads one cell of a terminal, 1-based.
using CellReader = std::function<ShownCell(int row, int column)>;

// The number of cells of the top-left 80 x `rows` that do not show `expected` as the PC
// shows it: glyph, background and blink on every cell (blink can be seen on a blank where
// a terminal shows it as a brighter background), the foreground wherever a glyph is drawn.
// `faults` gets the first few.
int cellsDiffering(const CellReader& shown, const ScreenModel& expected, int rows,
                   std::string* faults = nullptr);

// The same as an assertion.
::testing::AssertionResult showsExactly(const CellReader& shown, const ScreenModel& expected,
                                        int rows);

// Whether every cell of a rows x columns window outside the top-left 80x25 shows the same
// in `shown` as in `wanted`.
::testing::AssertionResult sameOutsideTheScreen(const CellReader& shown, const CellReader& wanted,
                                                int rows, int columns);
