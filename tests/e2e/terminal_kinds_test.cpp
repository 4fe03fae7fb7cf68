/*
 * Runs the program under different TERM values and checks the bytes it sends as well as the screen
 * they make. Terminals that cannot place the cursor must get a single line of text and exit status
 * 1. For several others a short session is typed, with each edit awaited on the screen before the
 * next, and the collected output is then scanned for glyphs drawn away from a visible cursor. The
 * last test follows keypad mode from its start to its undoing at exit.
 */
#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "headless_oracle.h"
#include "program_steps.h"
#include "screen_expectations.h"
#include "terminal_harness.h"

namespace {

using Environment = std::map<std::string, std::string>;

TEST(TerminalKinds, TerminalsThatCannotPlaceTheCursorAreRefusedWithOneLine) {
  struct Case {
    const char* name;
    Environment environment;
  };
  const Case cases[] = {
      {"TERM=dumb", {{"TERM", "dumb"}, {"LANG", "C.UTF-8"}}},
      {"TERM unset", {{"LANG", "C.UTF-8"}}},
      {"TERM empty", {{"TERM", ""}, {"LANG", "C.UTF-8"}}},
      {"an entry without cursor addressing", {{"TERM", "tty33"}, {"LANG", "C.UTF-8"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalHarness::Options options;
    // Replaces the whole default map, so the case without TERM really leaves it unset.
    options.environment = c.environment;
    TerminalHarness terminal(options);
    EXPECT_EQ(terminal.waitForExit(), 1);
    // Standard error is the terminal too: the one line is all that reaches it.
    const std::string& out = terminal.output();
    EXPECT_EQ(out.find('\x1B'), std::string::npos) << testing::PrintToString(out);
    ASSERT_GT(out.size(), 2u);
    // The first line end must also be the last two bytes, which rules out a second line. The
    // terminal turns the program's newline into this pair.
    EXPECT_EQ(out.find("\r\n"), out.size() - 2) << testing::PrintToString(out);
    EXPECT_EQ(out.rfind("skormandubelizor: ", 0), 0u) << testing::PrintToString(out);
  }
}

// Where the cursor is shown and where glyphs are drawn, read from the bytes sent.
struct CursorUse {
  std::size_t firstHide = std::string::npos;
  std::size_t firstGlyph = std::string::npos;
  // A glyph drawn while the cursor was shown, after the cursor had moved: the user would
  // see the cursor jump to draw it. Its offset, or npos.
  std::size_t drawnAway = std::string::npos;
};

// Walks the output once, tracking whether the cursor is shown and whether it has moved since it
// was last shown. After ESC[?25h a plain 5 is fine, but ESC[?25h ESC[H 5 sets `drawnAway` to 9,
// the offset of the 5.
CursorUse cursorUse(const std::string& out) {
  CursorUse use;
  bool shown = true;
  bool moved = false;
  for (std::size_t i = 0; i < out.size();) {
    const unsigned char b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) ++end;
      const std::string sequence = out.substr(i, end + 1 - i);
      if (sequence == "\x1B[?25l") {
        shown = false;
        if (use.firstHide == std::string::npos) use.firstHide = i;
      } else if (sequence == "\x1B[?25h") {
        shown = true;
        // Typing echoed right where the cursor was just shown is no jump, so movement counts
        // afresh from here.
        moved = false;
      } else if (std::string("ABCDHJKXbr").find(out[end]) != std::string::npos) {
        // Erasing and repeating count as movement as well; colour changes and other sequences
        // leave the state alone.
        moved = true;
      }
      i = end + 1;
    } else if (b == 0x1B && i + 1 < out.size() && out[i + 1] == ']') {
      i = out.find('\a', i) + 1;
    } else if (b == 0x1B) {
      i += 2;
    } else if (b == '\r' || b == '\n' || b == '\b') {
      moved = true;
      ++i;
    } else if (b == '\a') {
      ++i;
    } else {
      // Spaces count as glyphs, and each byte of a UTF-8 character comes through here, so the
      // offsets are in bytes.
      if (use.firstGlyph == std::string::npos) use.firstGlyph = i;
      if (shown && moved && use.drawnAway == std::string::npos) use.drawnAway = i;
      ++i;
    }
  }
  return use;
}

TEST(TerminalKinds, TheCursorIsHiddenBeforeTheFirstGlyphAndWheneverAFrameDrawsAwayFromIt) {
  for (const char* term : {"xterm-256color", "screen-256color", "st-256color", "linux",
                           "rxvt-unicode-256color"}) {
    SCOPED_TRACE(term);
    TerminalHarness::Options options;
    options.environment["TERM"] = term;
    TerminalHarness terminal(options);
    waitForEntry(terminal, 13, 18, std::string(term) != "linux");
    // Typing, an insert at the start of the line, a delete, then a result screen.
    terminal.send("123456");
    ASSERT_TRUE(terminal.waitForText(13, 35, U"123456"));
    terminal.send("\x1B[H\x1B[2~9");
    ASSERT_TRUE(terminal.waitForText(13, 35, U"9123456"));
    terminal.send("\x1B[3~");
    // Del removes the 1 after the inserted 9; the trailing blank shows that the line's old last
    // cell was cleared.
    ASSERT_TRUE(terminal.waitForText(13, 35, U"923456 "));
    terminal.send("\r");
    waitForContinuePrompt(terminal);
    const CursorUse use = cursorUse(terminal.output());
    ASSERT_NE(use.firstGlyph, std::string::npos);
    // If the cursor was never hidden, `firstHide` is npos, the largest value, and this fails too.
    EXPECT_LT(use.firstHide, use.firstGlyph) << testing::PrintToString(terminal.output().substr(0, 40));
    EXPECT_EQ(use.drawnAway, std::string::npos)
        << testing::PrintToString(terminal.output().substr(use.drawnAway - 20, 40));
  }
}

TEST(TerminalKinds, StGetsKeypadModeSoItsInsAndDelWork) {
  TerminalHarness::Options options;
  options.environment["TERM"] = "st-256color";
  TerminalHarness terminal(options);
  waitForEntry(terminal);
  EXPECT_EQ(terminal.output().rfind("\x1B[?1h\x1B=", 0), 0u) << "keypad-transmit mode first";
  // What st sends in that mode, as its terminfo entry lists it.
  terminal.send("12\x1B[1~\x1B[3~");
  // Home and Del together removed the 1; without Home, the 2 would not be in the first column.
  ASSERT_TRUE(terminal.waitForText(13, 35, U"2 "));
  terminal.send("\x1B[2~");
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  terminal.send("\x03");
  EXPECT_EQ(terminal.waitForExitTyping("k"), 0);
  const std::string& out = terminal.output();
  // Searches from the last switch-on, so an earlier undoing would not count.
  EXPECT_NE(out.find("\x1B[?1l\x1B>", out.rfind("\x1B[?1h\x1B=")), std::string::npos)
      << "keypad mode undone at the end";
}

}  // namespace
