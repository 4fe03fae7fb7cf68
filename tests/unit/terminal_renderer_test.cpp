/*
 * Checks the bytes that turn the picture a terminal already shows into the current ScreenModel.
 * Some tests compare the exact output, which also fixes how little may be sent; others feed it to
 * a terminal emulator and compare the resulting cells with the model. A renderer remembers what it
 * has sent, including cursor and colours, so reset() comes first and its output must reach the
 * terminal before that of render(). Each expected string therefore depends on the draws before it.
 */
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "console/screen/cp437.h"
#include "console/terminal/terminal_renderer.h"
#include "tests/e2e/exact_screen.h"
#include "tests/e2e/vterm_grid.h"

namespace {

TerminalTraits xterm() {
  TerminalTraits traits;
  traits.repeat = true;
  return traits;
}

// A renderer on an 80x25 terminal, already blanked.
struct Fixture {
  // The bytes of reset() are dropped here, so draw() returns only what render() adds. Tests that
  // need the opening bytes build their own renderer.
  explicit Fixture(TerminalTraits traits = xterm(), int rows = 25)
      : renderer(rows, 80, traits) {
    renderer.reset(rows, 80);
  }
  std::string draw(const CursorView& cursor = {}) { return renderer.render(screen, cursor); }
  TerminalRenderer renderer;
  ScreenModel screen;
};

// The comparison is by content, not by whether the model was written to: clearing and drawing the
// same banner again ends in the same cells and costs nothing.
TEST(TerminalRenderer, IdenticalScreenSendsNothing) {
  Fixture f;
  f.screen.setColor(1, 15);
  f.screen.clearScreen();
  f.screen.locate(3, 3);
  f.screen.writeText("banner");
  EXPECT_FALSE(f.draw().empty());
  EXPECT_EQ(f.draw(), "");
  // Cleared and drawn again the same: still nothing.
  f.screen.clearScreen();
  f.screen.locate(3, 3);
  f.screen.writeText("banner");
  EXPECT_EQ(f.draw(), "");
}

TEST(TerminalRenderer, RowsDrawnAfterAResetAreKnownThen) {
  // A screen too busy for an erase of the whole display is drawn row by row.
  Fixture f;
  for (int r = 1; r <= 25; ++r) {
    // Colours that change from row to row leave no single background that one erase could prepare
    // for the whole screen.
    f.screen.setColor(r % 16, r % 8);
    f.screen.locate(r, 1);
    f.screen.writeText(std::string(80, static_cast<char>('A' + r)));
  }
  EXPECT_EQ(f.draw().find("\x1B[2J"), std::string::npos);
  // What was drawn row by row must be remembered too, or the second draw would send it again.
  EXPECT_EQ(f.draw(), "");
}

// The first draw has already set colour 2 on 0, so the change needs only a cursor move and the
// character. After x in column 10 the cursor stands in column 11, and y needs no move either.
TEST(TerminalRenderer, OneChangedCellSendsThatCellOnly) {
  Fixture f;
  f.screen.setColor(2, 0);
  f.screen.clearScreen();
  f.draw();
  f.screen.locate(5, 10);
  f.screen.writeText("x");
  EXPECT_EQ(f.draw(), "\x1B[5;10Hx");
  f.screen.locate(5, 11);
  f.screen.writeText("y");
  EXPECT_EQ(f.draw(), "y") << "the cursor already stands there";
}

TEST(TerminalRenderer, ColourChangesOnlyWhatChanges) {
  Fixture f;
  f.screen.setColor(2, 0);
  f.screen.clearScreen();
  f.draw();
  f.screen.setColor(10, 0);
  f.screen.locate(1, 1);
  f.screen.writeText("a");
  // Only the foreground differs from 2 on 0, and after the clear the cursor is already home, so
  // neither a background nor a move is sent.
  EXPECT_EQ(f.draw(), "\x1B[92ma");
  f.screen.setColor(16, 15);
  f.screen.locate(1, 2);
  f.screen.writeText("b");
  EXPECT_EQ(f.draw(), "\x1B[30;47;5mb");
  // Backgrounds 15 and 7 give the same attribute, 0xF0, so the new colour numbers change nothing
  // and the character goes out alone.
  f.screen.setColor(16, 7);
  f.screen.locate(1, 3);
  f.screen.writeText("c");
  EXPECT_EQ(f.draw(), "c");
}

TEST(TerminalRenderer, CursorHiddenAndShownBetweenTwoWaitsSendsNothing) {
  Fixture f;
  CursorView shown{true, CursorShape::Underline, 13, 35};
  f.draw(shown);
  CursorView hidden = shown;
  hidden.visible = false;
  // The editor hides the cursor while it handles a key and shows it again to wait:
  // only the states at the waits reach the terminal.
  EXPECT_EQ(f.draw(shown), "");
  EXPECT_EQ(f.draw(hidden), "\x1B[?25l");
  EXPECT_EQ(f.draw(hidden), "");
  CursorView insert = shown;
  insert.shape = CursorShape::HalfBlock;
  // The cursor is still hidden from the draw before, so the new shape is set first and the cursor
  // is shown after it.
  EXPECT_EQ(f.draw(insert), "\x1B[1 q\x1B[?25h");
}

TEST(TerminalRenderer, ScrolledWindowIsScrolledNotRedrawn) {
  Fixture f;
  f.screen.setColor(2, 0);
  f.screen.clearScreen();
  for (int r = 1; r <= 25; ++r) {
    f.screen.locate(r, 1);
    f.screen.writeText("row " + std::to_string(r) + " of the screen, long enough to cost");
  }
  f.draw();
  // A line break on row 24 moves rows 1 to 24 up and leaves row 25, which is why the output sets
  // 1;24 as the scrolling region.
  f.screen.locate(24, 1);
  f.screen.newLine();
  std::string out = f.draw();
  EXPECT_NE(out.find("\x1B[1;24r"), std::string::npos);
  // The limit leaves room for little more than the region and the scroll. Even sending just the
  // changed row numbers would exceed it: 23 rows with at least a move and a digit make 46 bytes or
  // more.
  EXPECT_LT(out.size(), 40u) << out;
  EXPECT_EQ(out.find("row"), std::string::npos);
}

// A run of 56 equal glyphs is one glyph followed by a repeat count of 55. Without the repeat
// ability the sequence must not appear at all.
TEST(TerminalRenderer, RepeatsGlyphRunsOnlyWhereTheTerminalCan) {
  for (bool repeat : {true, false}) {
    TerminalTraits traits;
    traits.repeat = repeat;
    Fixture f(traits);
    f.screen.locate(1, 1);
    f.screen.writeText(std::string(56, '\xB2'));
    std::string out = f.draw();
    EXPECT_EQ(out.find("\x1B[55b") != std::string::npos, repeat);
  }
}

// A terminal emulator fed with the renderer's output must show exactly the model, after
// any sequence of writes, clears and scrolls.
class Emulator {
 public:
  // The emulator owns the VTerm, and the screen obtained from it lives only as long as the VTerm
  // does. UTF-8 has to be switched on because the glyphs arrive in that encoding.
  explicit Emulator(int rows) : vt_(vterm_new(rows, 80)), rows_(rows) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  ::testing::AssertionResult shows(const ScreenModel& model) const {
    // ANSI and PC numbers have the bits for red and blue swapped: ANSI 1, red, is PC 4. The table
    // translates the emulator's index back for the comparison with the model's attribute.
    constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int r = 1; r <= rows_; ++r) {
      for (int c = 1; c <= 80; ++c) {
        VTermScreenCell cell{};
        // libvterm counts rows and columns from 0, the model from 1.
        vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
        const ScreenCell& want = model.cell(r, c);
        // libvterm reports a cell that was never written, or was erased, with a zero character; it
        // looks like a space and is compared as one.
        char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        // A colour that is not an index becomes -1, which matches no PC colour, so a cell left in
        // the terminal's default colours counts as different.
        int bg = VTERM_COLOR_IS_INDEXED(&cell.bg) ? kAnsiToPc[cell.bg.indexed.idx & 7] : -1;
        int fgIndex = VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
        int fg = fgIndex < 0 ? -1 : (fgIndex & 8) + kAnsiToPc[fgIndex & 7];
        // A blank shows neither foreground nor blink, so only its background has to agree.
        bool blank = cp437ToUnicode(want.code) == U' ';
        bool same = glyph == cp437ToUnicode(want.code) && bg == ((want.attribute >> 4) & 7) &&
                    (blank || (fg == (want.attribute & 15) &&
                               (cell.attrs.blink != 0) == ((want.attribute & 0x80) != 0)));
        if (!same)
          return ::testing::AssertionFailure() << "cell " << r << "," << c << " code "
                                               << int(want.code) << " shown U+" << std::hex
                                               << int(glyph);
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
};

// One random write, clear or scroll in one of the program's colour pairs (and a blinking
// one on another background), with long runs of one glyph or of blanks; gives the cursor
// as the console would show it.
CursorView randomEdit(ScreenModel& screen, std::mt19937& random) {
  // The last pair, 30 on 4, is blinking yellow on red. The line that draws a pair takes the
  // remainder by 7, the number of pairs, and has to follow if one is added.
  const int colours[][2] = {{2, 0}, {1, 15}, {10, 0}, {16, 15}, {7, 0}, {14, 4}, {30, 4}};
  const int action = static_cast<int>(random() % 10);
  const int* pair = colours[random() % 7];
  screen.setColor(pair[0], pair[1]);
  // One edit in ten clears, one in ten scrolls, and the other eight write text.
  if (action == 0) {
    screen.clearScreen();
  } else if (action == 1) {
    screen.locate(24, 1);
    screen.newLine();
  } else {
    screen.locate(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 80));
    std::string text;
    const int length = static_cast<int>(random() % 90);
    const char fill = random() % 2 ? ' ' : static_cast<char>(random() % 256);
    // About two characters in three are the fill and the rest are random codes, which gives long
    // runs with interruptions. Up to 89 characters from any position also make lines wrap.
    for (int i = 0; i < length; ++i) text += random() % 3 ? fill : static_cast<char>(random() % 256);
    screen.writeText(text);
  }
  // After text that ends in column 80 the model's column is 81, a place no terminal cursor can
  // take, so it is limited to 80.
  return CursorView{random() % 2 == 0, CursorShape::Underline, screen.row(),
                    std::min(screen.column(), 80)};
}

// With 24 rows the model still has 25 and the last one is simply not compared. Checking after each
// step makes the failure name the first edit that went wrong, not a later consequence.
TEST(TerminalRenderer, RandomEditsShowExactlyTheModel) {
  for (int rows : {25, 24}) {
    for (bool repeat : {true, false}) {
      TerminalTraits traits;
      traits.repeat = repeat;
      TerminalRenderer renderer(rows, 80, traits);
      Emulator emulator(rows);
      // The emulator has to receive the reset bytes first, or it would not start from the picture
      // the renderer assumes.
      emulator.feed(renderer.reset(rows, 80));
      ScreenModel screen;
      // The seed is fixed for a given configuration, 1234 + 25 + 1 = 1260 for 25 rows with repeat,
      // so a failing step comes back on the next run.
      std::mt19937 random(static_cast<std::mt19937::result_type>(1234 + rows + repeat));
      for (int step = 0; step < 3000; ++step) {
        const CursorView cursor = randomEdit(screen, random);
        std::string out = renderer.render(screen, cursor);
        emulator.feed(out);
        ASSERT_TRUE(emulator.shows(screen)) << testing::PrintToString(out) << "rows " << rows << " repeat " << repeat
                                            << " step " << step;
      }
    }
  }
}


TEST(TerminalRenderer, TheFirstOutputHidesTheCursorBeforeAnyGlyph) {
  TerminalTraits traits = xterm();
  traits.keypadTransmit = "\x1B[?1h\x1B=";
  TerminalRenderer renderer(25, 80, traits);
  ScreenModel screen;
  screen.setColor(1, 15);
  screen.clearScreen();
  screen.writeText("x");
  std::string out = renderer.reset(25, 80);
  out += renderer.render(screen, CursorView{true, CursorShape::Underline, 13, 35});
  // rfind with position 0 tests only the beginning of the string: the keypad sequence comes first,
  // then the hiding of the cursor.
  EXPECT_EQ(out.rfind("\x1B[?1h\x1B=\x1B[?25l", 0), 0u) << testing::PrintToString(out);
  // The show sequence is six bytes long. find returns its first occurrence, so finding it six
  // bytes before the end also proves there is no earlier one.
  EXPECT_EQ(out.find("\x1B[?25h"), out.size() - 6) << "shown at the end only";
}

// Hiding the cursor keeps it from being seen jumping about. Typing 7 in column 41 draws exactly
// where the cursor waits, so no hiding is needed; inserting 9 in column 35 draws to the left of it
// and is.
TEST(TerminalRenderer, AFrameDrawingAwayFromTheShownCursorHidesItFirst) {
  struct Case {
    const char* name;
    const char* text;   // the entry line after the key
    int cursorColumn;   // where the cursor waits after it
    bool cursorShown;
    bool hides;
  };
  // The line "123456" is shown, the cursor after it in column 41.
  const Case cases[] = {
      {"typing at the end", "1234567", 42, true, false},
      {"moving the cursor only", "123456", 38, true, false},
      {"inserting at the start", "9123456", 36, true, true},
      {"deleting in the middle", "12456", 37, true, true},
      {"a key that hides the cursor and draws", "123457", 41, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.screen.setColor(2, 0);
    f.screen.clearScreen();
    f.screen.locate(13, 35);
    f.screen.writeText("123456");
    f.draw(CursorView{true, CursorShape::Underline, 13, 41});
    f.screen.locate(13, 35);
    // The two spaces wipe the tail of the longer line before: after a deletion, the old 6 in
    // column 40 would otherwise remain.
    f.screen.writeText(std::string(c.text) + "  ");
    const std::string out = f.draw(CursorView{c.cursorShown, CursorShape::Underline, 13, c.cursorColumn});
    EXPECT_EQ(out.rfind("\x1B[?25l", 0) == 0, c.hides) << testing::PrintToString(out);
    if (c.hides && c.cursorShown) {
      EXPECT_EQ(out.find("\x1B[?25h"), out.size() - 6) << testing::PrintToString(out);
    }
    // If nothing has to be hidden, the show sequence must be missing too, since the cursor never
    // left the screen.
    if (!c.hides) {
      EXPECT_EQ(out.find("\x1B[?25"), std::string::npos) << testing::PrintToString(out);
    }
  }
}

// The first draw places the cursor and settles its colour and shape. From then on each digit moves
// the terminal's cursor by itself to where the view wants it, so nothing but the digit is sent.
TEST(TerminalRenderer, AnEchoedDigitCostsOneByte) {
  Fixture f;
  f.screen.setColor(2, 0);
  f.screen.clearScreen();
  f.screen.locate(13, 35);
  f.draw(CursorView{true, CursorShape::Underline, 13, 35});
  for (int column = 35; column < 45; ++column) {
    f.screen.writeText("7");
    EXPECT_EQ(f.draw(CursorView{true, CursorShape::Underline, 13, column + 1}), "7");
  }
}

// The cursor takes the foreground of its cell: colour 2 is 00/aa/00, and colour 14 is ff/ff/55
// even on a blue background. A move to a cell of the same colour sends only the step to the right.
TEST(TerminalRenderer, TheCursorTakesTheColourOfTheCellItStandsIn) {
  for (bool cursorColor : {true, false}) {
    TerminalTraits traits = xterm();
    traits.cursorColor = cursorColor;
    Fixture f(traits);
    f.screen.setColor(2, 0);
    f.screen.clearScreen();
    f.screen.setColor(14, 1);
    f.screen.locate(5, 5);
    f.screen.writeText("y");
    const std::string green = f.draw(CursorView{true, CursorShape::Underline, 13, 35});
    EXPECT_EQ(green.find("\x1B]12;rgb:00/aa/00\a") != std::string::npos, cursorColor) << testing::PrintToString(green);
    EXPECT_EQ(f.draw(CursorView{true, CursorShape::Underline, 13, 36}), "\x1B[C") << "same colour: nothing sent";
    const std::string yellow = f.draw(CursorView{true, CursorShape::Underline, 5, 5});
    EXPECT_EQ(yellow.find("\x1B]12;rgb:ff/ff/55\a") != std::string::npos, cursorColor) << testing::PrintToString(yellow);
    // Without the ability no operating system command of any kind may go out, not just none with
    // these colours.
    if (!cursorColor) {
      EXPECT_EQ(green.find("\x1B]"), std::string::npos);
    }
  }
}

// The undo is built from the traits alone, without a renderer. It leaves keypad mode, then resets
// cursor colour, text attributes and cursor shape, and shows the cursor last. The Linux console
// has its own shape sequence and gets no colour reset.
TEST(TerminalRenderer, TheUndoGivesBackWhatTheStartChanged) {
  TerminalTraits traits = xterm();
  traits.keypadLocal = "\x1B[?1l\x1B>";
  EXPECT_EQ(TerminalRenderer::undoSequence(traits), "\x1B[?1l\x1B>\x1B]112\a\x1B[0m\x1B[0 q\x1B[?25h");
  TerminalTraits linux;
  linux.cursorStyle = CursorStyle::LinuxConsole;
  linux.cursorColor = false;
  EXPECT_EQ(TerminalRenderer::undoSequence(linux), "\x1B[0m\x1B[?0c\x1B[?25h");
}

// A word that does not fit on the line moves to the next one, and a word wider than the window is
// cut. At 5 columns, window becomes windo and w, and the rest of the line takes the following
// word: w has.
TEST(TerminalRenderer, TheTooSmallNoticeBreaksBetweenWords) {
  struct Case {
    int rows, columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {20, 79, {"This window has 79x20 cells; please make it at least 80x24."}},
      {24, 30, {"This window has 30x24 cells;", "please make it at least 80x24."}},
      {10, 12, {"This window", "has 12x10", "cells;", "please make", "it at least", "80x24."}},
      {10, 5, {"This", "windo", "w has", "5x10", "cells", ";", "pleas", "e", "make", "it at", "least", "80x24", "."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    TerminalRenderer renderer(c.rows, c.columns, xterm());
    const std::string out = renderer.tooSmallNotice(c.rows, c.columns);
    const std::string start = "\x1B[?25l\x1B[0m\x1B[H\x1B[2J";
    ASSERT_EQ(out.rfind(start, 0), 0u) << testing::PrintToString(out);
    std::string expected;
    // The line break goes between lines only, so the notice does not end with one.
    for (const std::string& line : c.lines) expected += (expected.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(out.substr(start.size()), expected);
  }
}

// The renderer's output fed to a screen that keeps track of every cell of the window,
// blanks' blink included, in terminals with and without background-colour erase, and in
// a window larger than the 80x25, outside of which nothing may change.
TEST(TerminalRenderer, RandomEditsShowTheModelInEveryKindOfTerminal) {
  struct Kind {
    int rows, columns;
    bool repeat, backgroundErase;
  };
  // A window of 24 rows cuts off the model's last row, while 30 rows or 120 columns leave cells
  // around the screen. Without background erase, erased cells would not take the current
  // background colour.
  const Kind kinds[] = {
      {25, 80, true, true}, {25, 80, false, false}, {24, 80, false, false},
      {40, 120, true, true}, {40, 120, false, false}, {30, 80, false, true},
  };
  for (const Kind& kind : kinds) {
    TerminalTraits traits;
    traits.repeat = kind.repeat;
    traits.backgroundErase = kind.backgroundErase;
    TerminalRenderer renderer(kind.rows, kind.columns, traits);
    VtermGrid grid(kind.rows, kind.columns, kind.backgroundErase);
    grid.feed(renderer.reset(kind.rows, kind.columns));
    // Both readers have the same form, so the helpers can compare the grid with the model or with
    // an untouched window. The lambda refers to the grid, which lives as long as the loop pass.
    const CellReader shown = [&](int r, int c) { return grid.cell(r, c); };
    const CellReader blank = [](int, int) { return ShownCell{}; };
    ScreenModel screen;
    std::mt19937 random(static_cast<std::mt19937::result_type>(kind.rows * kind.columns + kind.repeat));
    for (int step = 0; step < 1500; ++step) {
      const CursorView cursor = randomEdit(screen, random);
      const std::string out = renderer.render(screen, cursor);
      grid.feed(out);
      // At most 25 rows are compared with the model, and only 24 if the window has no more.
      ASSERT_TRUE(showsExactly(shown, screen, std::min(kind.rows, 25)))
          << kind.columns << "x" << kind.rows << (kind.backgroundErase ? "" : " without erase")
          << " step " << step << " " << testing::PrintToString(out);
      // Checking after each step also catches a scroll or an erase that reaches beyond row 25 or
      // column 80, even if a later edit would hide it.
      ASSERT_TRUE(sameOutsideTheScreen(shown, blank, kind.rows, kind.columns)) << "step " << step;
    }
  }
}

}  // namespace
