#pragma once

#include <gtest/gtest.h>

#include "console/screen/screen_model.h"
#include "terminal_harness.h"

// How the program draws the code page: its glyphs, or one ASCII byte each.
enum class GlyphSet { CodePage, AsciiStandIns };

// Whether the terminal shows `expected` cell for cell: glyph and background everywhere,
// foreground and blink wherever a glyph is drawn (on a blank they cannot be seen).
::testing::AssertionResult showsScreen(const TerminalHarness& terminal, const ScreenModel& expected,
                                       int rows = kScreenRows,
                                       GlyphSet glyphs = GlyphSet::CodePage);

// The same, waiting until the terminal shows it or the deadline passes: for a screen
// that the wait before it does not imply in full.
::testing::AssertionResult showsScreenSoon(TerminalHarness& terminal, const ScreenModel& expected,
                                           int rows = kScreenRows,
                                           GlyphSet glyphs = GlyphSet::CodePage);

// The PC colours of one cell as the terminal shows them.
struct CellColours {
  int foreground;
  int background;
  bool blink;
};
CellColours coloursOf(std::uint8_t attribute);
