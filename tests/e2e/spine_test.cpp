/*
 * Follows the program from the entry screen through typing, refused input, the error notice and
 * the farewell, and checks how it meets signals, suspension and other terminal sizes. Each
 * terminal test starts a fresh program, waits for the entry or the size notice, sends keys or
 * signals, and waits for their visible effect before it checks further. Expected screens come from
 * screenAfterKeys, fed the same keys. The last test runs the program from a shell, with no
 * terminal as its input.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <vterm.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "app/texts.h"
#include "headless_oracle.h"
#include "process_probe.h"
#include "program_steps.h"
#include "screen_expectations.h"
#include "terminal_harness.h"

namespace {

// The terminal's modes as they were, and the output leaves it in its default colours with
// its own cursor shape, shown: the last sequence of each kind is the reset.
void expectModesRestored(const TerminalHarness& terminal) {
  termios before = terminal.modesAtStart();
  termios after = terminal.modes();
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(before.c_oflag, after.c_oflag);
  EXPECT_TRUE(terminal.cursorVisible());
  const std::string& out = terminal.output();
  struct Reset {
    const char* what;
    // Picks the sequences that set this property, to whatever value; the last one picked must
    // equal `reset`.
    std::function<bool(const ControlSequence&)> kind;
    ControlSequence reset;
  };
  // The cursor entry is matched by its parameter alone, so showing (h) and hiding (l) both count
  // and the later one decides. A colour set after the final ESC[0m would likewise become the last
  // "m" sequence and fail the check.
  const Reset resets[] = {
      {"colours", [](const ControlSequence& s) { return s.final == "m"; }, {"0", "m"}},
      {"cursor shape", [](const ControlSequence& s) { return s.final == " q"; }, {"0", " q"}},
      {"cursor shown", [](const ControlSequence& s) { return s.parameters == "?25"; },
       {"?25", "h"}},
  };
  for (const Reset& r : resets) {
    std::optional<ControlSequence> last = lastControlSequence(out, r.kind);
    ASSERT_TRUE(last.has_value()) << r.what;
    EXPECT_EQ(last->parameters + last->final, r.reset.parameters + r.reset.final) << r.what;
  }
}

TEST(Spine, EntryScreenCellByCell) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys("")));
  // The parts a user looks at, independently of the headless console.
  EXPECT_EQ(terminal.rowText(1, 13, 14), U"▒▓");
  EXPECT_EQ(terminal.rowText(2, 13, 70),
            U"▒▓▓░           SKORMANDUBELIZOR, ver. 1.03            ░▓▓▒");
  EXPECT_EQ(terminal.cell(2, 13).foreground, 1);
  EXPECT_EQ(terminal.cell(2, 13).background, 7);
  // The frame starts in column 13, so the cell to its left must still be black.
  EXPECT_EQ(terminal.cell(1, 12).background, 0);
  EXPECT_EQ(terminal.rowText(23, 8, 71),
            U"Program pracuje pouze s castkami od 0.10 Kc do 100 000.00 Kc ...");
  EXPECT_EQ(terminal.cell(13, 18).foreground, 2);
  EXPECT_EQ(terminal.cell(13, 18).background, 0);
  EXPECT_EQ(terminal.cell(25, 80).background, 0);
  EXPECT_EQ(terminal.cursorRow(), 13);
  // The prompt starts in column 18 and is 17 characters long, so typing starts in column 35.
  EXPECT_EQ(terminal.cursorColumn(), 35);
  EXPECT_EQ(terminal.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
}

TEST(Spine, TypingShowsControlCharactersAsGlyphs) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("12\x01");
  ASSERT_TRUE(terminal.waitForText(13, 35, U"12☺"));
  // Three typed characters from column 35 move the cursor to 38; the control character takes one
  // cell like the digits.
  EXPECT_TRUE(terminal.waitFor([&] { return terminal.cursorColumn() == 38; }));
  terminal.send("\x7F");
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.cell(13, 37).glyph == U' '; }));
  // The erased cell and the cursor's move can arrive separately, so the cursor gets a wait of its
  // own.
  EXPECT_TRUE(terminal.waitFor([&] { return terminal.cursorColumn() == 37; }))
      << "cursor in column " << terminal.cursorColumn();
}

TEST(Spine, InvalidTextAsksAgainBelow) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("12,50\r");
  ASSERT_TRUE(terminal.waitForText(14, 1, U"Redo from start"));
  // The repeated prompt starts in column 1 instead of 18, which puts its question mark in column
  // 16 and the cursor in 18.
  waitForEntry(terminal, 15, 1);
  EXPECT_EQ(terminal.cell(15, 16).glyph, U'?');
  EXPECT_EQ(terminal.cursorColumn(), 18);
  terminal.send("1e39\r");
  // An overflow adds a line of its own above the usual refusal: rows 16 and 17 are taken, and the
  // next prompt lands in row 18.
  ASSERT_TRUE(terminal.waitForText(16, 1, U"Overflow"));
  ASSERT_TRUE(terminal.waitForText(17, 1, U"Redo from start"));
  waitForEntry(terminal, 18, 1);
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys("12,50\r1e39\r")));
}

TEST(Spine, OutOfRangeGetsThreeBeepsAndTheNotice) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("0\r");
  waitForContinuePrompt(terminal);
  // The beeps come before the continue prompt, so the count is already complete here.
  EXPECT_EQ(terminal.bells(), 3);
  EXPECT_EQ(terminal.rowText(20, 8, 41), U"CHYBA: Zadali jste chybne cislo !!");
  EXPECT_EQ(terminal.cell(23, 71).glyph, U'.');
  EXPECT_EQ(terminal.cell(23, 71).background, 7);
  EXPECT_FALSE(terminal.cursorVisible());
  EXPECT_TRUE(showsScreenSoon(terminal, screenAfterKeys("0\r")));
}

TEST(Spine, FarewellAfterTheErrorIsGreyAndEndsWithStatusZero) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("-5\r");
  waitForContinuePrompt(terminal);
  // Only Esc leads to the farewell: the x before it must be ignored. Both go out in one write, so
  // the Esc is already waiting when the x is handled.
  terminal.send("x\x1B");
  ASSERT_TRUE(terminal.waitForText(10, 15, U"Nashledanou u dalsich mych programku ..."));
  EXPECT_TRUE(showsScreenSoon(terminal, screenAfterKeys("-5\rx\x1B", StopAt::Pause)));
  ShownCell text = terminal.cell(10, 15);
  EXPECT_EQ(text.foreground, 0);
  EXPECT_EQ(text.background, 7);
  EXPECT_TRUE(text.blink);
  EXPECT_EQ(terminal.cell(1, 1).background, 7);
  EXPECT_EQ(terminal.cell(11, 62).background, 7);
  // No key is sent, so the farewell has to run out by itself. Its screen is checked before this,
  // because the exit clears it.
  EXPECT_EQ(terminal.waitForExit(), 0);
  // Three beeps for the error notice and one at the end.
  EXPECT_EQ(terminal.bells(), 4);
  EXPECT_EQ(terminal.cell(10, 15).glyph, U' ');
  EXPECT_EQ(terminal.cell(10, 15).background, 0);
  EXPECT_EQ(terminal.cursorRow(), 1);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  expectModesRestored(terminal);
}

TEST(Spine, KeyDuringTheFarewellEndsItEarly) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("0\r");
  waitForContinuePrompt(terminal);
  terminal.send("\x1B");
  ASSERT_TRUE(terminal.waitForText(10, 15, U"Nashledanou"));
  terminal.send("q");
  // The limit is shorter than the farewell's five seconds, so a program that ignored the key would
  // fail here.
  EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(3)), 0);
}

TEST(Spine, SpaceStartsANewPass) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("0\r");
  waitForContinuePrompt(terminal);
  terminal.send(" ");
  // This text takes the place of the continue prompt in row 23, which shows that the notice has
  // gone.
  ASSERT_TRUE(terminal.waitForText(23, 8, U"Program pracuje"));
  waitForEntry(terminal);
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys("")));
}

TEST(Spine, CtrlCBreaksOffTheEntry) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("12\x03");
  ASSERT_TRUE(terminal.waitForText(14, 1, U"Hit any key to return to system"));
  // The break text follows the input directly: 12 is in columns 35 and 36, *Break* in 37 to 43.
  EXPECT_EQ(terminal.rowText(13, 35, 43), U"12*Break*");
  EXPECT_EQ(terminal.cell(13, 40).foreground, 2);
  // Keys typed during the short delay after the notice are dropped: go on typing.
  EXPECT_EQ(terminal.waitForExitTyping("k"), 0);
  // Unlike after the farewell, the screen is not cleared: the cursor is left on the row below the
  // message.
  EXPECT_EQ(terminal.cursorRow(), 15);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  expectModesRestored(terminal);
}

TEST(Spine, InterruptSignalIsTheBreakKey) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("7");
  ASSERT_TRUE(terminal.waitForText(13, 35, U"7"));
  terminal.signal(SIGINT);
  ASSERT_TRUE(terminal.waitForText(13, 36, U"*Break*"));
  ASSERT_TRUE(terminal.waitForText(14, 1, U"Hit any key"));
  // The program ends with status 0 after a key, as after Ctrl+C, and not with 128 + SIGINT.
  EXPECT_EQ(terminal.waitForExitTyping(" "), 0);
}

TEST(Spine, TerminationSignalsRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP}) {
    TerminalHarness terminal;
    waitForEntry(terminal);
    terminal.signal(sig);
    // 143 for SIGTERM and 129 for SIGHUP, the values a shell reports for these signals. Waiting
    // for the exit first lets the restoring output arrive before it is checked.
    EXPECT_EQ(terminal.waitForExit(), 128 + sig);
    expectModesRestored(terminal);
  }
}

TEST(Spine, SuspendGivesTheTerminalBackAndContinueRedraws) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("77");
  ASSERT_TRUE(terminal.waitForText(13, 35, U"77"));
  // Under the harness's setsid no shell can continue a stop, so the stop is dropped and
  // the program takes the terminal again at once: the undo it sent shows the suspend.
  const std::size_t before = terminal.output().size();
  terminal.signal(SIGTSTP);
  // The search starts at `before`, so a cursor shape reset sent earlier cannot pass for the
  // suspend.
  ASSERT_TRUE(terminal.waitFor([&] {
    return terminal.output().find("\x1B[0 q", before) != std::string::npos;
  }));
  // Whatever the shell drew meanwhile is gone once the program goes on.
  terminal.scribble("\x1B[H\x1B[2Jshell was here");
  terminal.signal(SIGCONT);
  ASSERT_TRUE(terminal.waitFor([&] { return showsScreen(terminal, screenAfterKeys("77")); }));
  EXPECT_NE(terminal.modes().c_lflag, terminal.modesAtStart().c_lflag) << "raw mode again";
  terminal.send("8");
  // The 8 joins the 77 typed before the suspend, so the input line survived along with its
  // picture.
  ASSERT_TRUE(terminal.waitForText(13, 35, U"778"));
}

TEST(Spine, WorksInAnEightyByTwentyFourTerminal) {
  TerminalHarness::Options options;
  options.rows = 24;
  TerminalHarness terminal(options);
  waitForEntry(terminal);
  // The terminal has no row 25, so the comparison stops at 24.
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys(""), 24));
}

TEST(Spine, LargerTerminalKeepsTheScreenTopLeft) {
  TerminalHarness::Options options;
  options.rows = 30;
  options.columns = 100;
  TerminalHarness terminal(options);
  waitForEntry(terminal);
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys("")));
  // Column 81 and row 26 lie outside the program's 80 by 25 screen. A painted cell would have a
  // background from 0 to 7, so -1 shows that nothing was painted there.
  EXPECT_EQ(terminal.cell(1, 81).background, -1);
  EXPECT_EQ(terminal.cell(26, 1).background, -1);
}

TEST(Spine, SmallTerminalShowsANoticeUntilItGrows) {
  TerminalHarness::Options options;
  options.rows = 20;
  options.columns = 60;
  TerminalHarness terminal(options);
  ASSERT_TRUE(terminal.waitFor([&] {
    return terminal.rowText(1, 1, 60).find(U"80x24") != std::u32string::npos;
  }));
  // Typed while only the notice is visible; the key must be kept and appear in the entry once the
  // terminal has grown.
  terminal.send("5");
  terminal.resize(25, 80);
  ASSERT_TRUE(terminal.waitForText(13, 18, kPrompt + U"5"));
  EXPECT_TRUE(showsScreenSoon(terminal, screenAfterKeys("5")));
}

TEST(Spine, ResizeRedrawsEverything) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("42");
  ASSERT_TRUE(terminal.waitForText(13, 35, U"42"));
  terminal.resize(25, 81);
  // Back at the starting size, the screen must match whether the program handled the two changes
  // separately or together.
  terminal.resize(25, 80);
  ASSERT_TRUE(terminal.waitFor([&] { return showsScreen(terminal, screenAfterKeys("42")); }));
}

TEST(CommandLine, ArgumentsAndTheMissingTerminal) {
  struct Case {
    std::string arguments;
    int status;
    std::string contains;
  };
  // The shell splits "a b" into two arguments. Help, version and argument errors must work without
  // a terminal; only the empty command line gets as far as asking for one.
  const Case cases[] = {
      {"--help", 0, "usage: skormandubelizor"},
      {"--version", 0, "skormandubelizor 1.03"},
      {"--frobnicate", 2, "unknown argument '--frobnicate'\nusage:"},
      {"a b", 2, "too many arguments"},
      {"", 1, "must be a terminal"},
  };
  for (const Case& c : cases) {
    ShellOutcome outcome = runProgramInShell(c.arguments, "</dev/null 2>&1");
    EXPECT_EQ(outcome.status, c.status) << c.arguments;
    EXPECT_NE(outcome.out.find(c.contains), std::string::npos) << c.arguments << ": " << outcome.out;
    EXPECT_EQ(outcome.out.find('\x1B'), std::string::npos) << "no terminal output: " << c.arguments;
  }
}

}  // namespace
