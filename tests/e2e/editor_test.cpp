/*
 * Types keys into the running program through a terminal harness and checks how its line editor
 * answers: insert mode and cursor shapes, the key labels on row 25, and a paste longer than the
 * line can hold. Each test calls waitForEntry before it types, then waits for visible effects of
 * what it sends, because the program draws in its own time. The first two also replay their keys
 * through screenAfterKeys and compare the two screens.
 */
#include <gtest/gtest.h>
#include <vterm.h>

#include <optional>
#include <string>
#include <vector>

#include "app/texts.h"
#include "console/keyboard/key.h"
#include "headless_oracle.h"
#include "program_steps.h"
#include "screen_expectations.h"
#include "terminal_harness.h"

namespace {

// Ten labels of 8 columns fill the 80 columns, trailing blanks included, because the whole of row
// 25 is compared with this.
const std::u32string kKeyLabels =
    U"1       2       3       4       5       6       7       8       9       10      ";

const std::string kIns = "\x1B[2~";
const std::string kLeft = "\x1B[D";
// The 5 after the semicolon is xterm's modifier code for Ctrl.
const std::string kCtrlLeft = "\x1B[1;5D";
const std::string kCtrlRight = "\x1B[1;5C";


// A hidden cursor does not count even in the right place, so a wait on this cannot succeed in the
// middle of a redraw that hides the cursor.
bool cursorAt(const TerminalHarness& terminal, int row, int column, int shape) {
  return terminal.cursorVisible() && terminal.cursorRow() == row &&
         terminal.cursorColumn() == column && terminal.cursorShape() == shape;
}

std::vector<Key> characters(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  return keys;
}

// The line starts at column 35, so in "12 345" the 3 stands at column 38, where Ctrl-Left must
// land. An inserted 0 moves the cursor to 39, Left takes it back to 38 onto that 0, and the 9 then
// replaces it instead of pushing it right.
TEST(Editor, InsertModeAndWordMovesWithTheirCursorShapes) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("12 345");
  ASSERT_TRUE(terminal.waitForText(13, 35, U"12 345"));
  EXPECT_EQ(terminal.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);

  terminal.send(kCtrlLeft);
  ASSERT_TRUE(terminal.waitFor(
      [&] { return cursorAt(terminal, 13, 38, VTERM_PROP_CURSORSHAPE_UNDERLINE); }));
  terminal.send(kIns);
  ASSERT_TRUE(terminal.waitFor(
      [&] { return cursorAt(terminal, 13, 38, VTERM_PROP_CURSORSHAPE_BLOCK); }))
      << "insert mode has its own cursor";
  terminal.send("0");
  ASSERT_TRUE(terminal.waitForText(13, 35, U"12 0345"));
  EXPECT_TRUE(terminal.waitFor(
      [&] { return cursorAt(terminal, 13, 39, VTERM_PROP_CURSORSHAPE_BLOCK); }));

  terminal.send(kLeft);
  ASSERT_TRUE(terminal.waitFor(
      [&] { return cursorAt(terminal, 13, 38, VTERM_PROP_CURSORSHAPE_UNDERLINE); }))
      << "Left ends insert mode";
  terminal.send("9");
  // The trailing blank proves that the line did not grow: in insert mode the 9 would have given
  // "12 90345".
  ASSERT_TRUE(terminal.waitForText(13, 35, U"12 9345 "));
  terminal.send(kCtrlRight);
  // No word follows, so the cursor goes to the end of the line: 35 plus the 7 characters of "12
  // 9345" is 42.
  ASSERT_TRUE(terminal.waitFor(
      [&] { return cursorAt(terminal, 13, 42, VTERM_PROP_CURSORSHAPE_UNDERLINE); }));

  // The same keys as sent above, as PC keys instead of escape sequences; a step added to one list
  // has to go into the other.
  std::vector<Key> keys = characters("12 345");
  for (Key key : {Key::extended(scancode::CtrlLeft), Key::extended(scancode::Ins),
                  Key::character('0'), Key::extended(scancode::Left), Key::character('9'),
                  Key::extended(scancode::CtrlRight)})
    keys.push_back(key);
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys(keys)));

  // Ending in insert mode still gives the terminal its own cursor shape back.
  terminal.send(kIns);
  // Ctrl-C must not be sent before the block cursor is seen, or the run might not end in insert
  // mode.
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  terminal.send("\x03");
  ASSERT_TRUE(terminal.waitForText(14, 1, U"Hit any key to return to system"));
  EXPECT_EQ(terminal.waitForExitTyping("k"), 0);
  // The final " q" with its blank is the sequence that sets the cursor shape, and parameter 0
  // selects the terminal's default.
  std::optional<ControlSequence> shape = lastControlSequence(
      terminal.output(), [](const ControlSequence& s) { return s.final == " q"; });
  ASSERT_TRUE(shape.has_value());
  EXPECT_EQ(shape->parameters, "0") << "the last shape set is the terminal's own";
}

TEST(Editor, KeyLabelLineStaysForTheNextPass) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("\x14");
  ASSERT_TRUE(terminal.waitForText(25, 1, kKeyLabels));
  EXPECT_TRUE(terminal.waitFor([&] { return cursorAt(terminal, 13, 35, VTERM_PROP_CURSORSHAPE_UNDERLINE); }))
      << "the cursor back on the typing cell";
  // Column 73 is the first digit of the label "10", after nine labels of 8 columns.
  EXPECT_EQ(terminal.cell(25, 73).foreground, 2);

  terminal.send("0\r");
  waitForContinuePrompt(terminal);
  EXPECT_EQ(terminal.bells(), 3);
  terminal.send(" ");
  ASSERT_TRUE(terminal.waitForText(23, 8, U"Program pracuje"));
  waitForEntry(terminal);
  EXPECT_EQ(terminal.rowText(25), kKeyLabels);
  // The literal is split after \x14 because a hex escape takes in each hex digit that follows, so
  // an unsplit "\x140" would be one character.
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys("\x14" "0\r ")));
}

// A paste comes in faster than the screen is drawn: its characters go into the line in
// groups of 16, and a group that would pass 255 characters is refused with one beep. Of
// 300 characters, 15 groups (240) fit, the next three are refused, the last 12 fit.
TEST(Editor, APasteIsPlacedInGroupsThatFit) {
  std::string paste;
  for (int i = 0; i < 30; ++i) paste += "0123456789";
  std::string line;
  for (int i = 0; i < 24; ++i) line += "0123456789";
  // Characters 288 to 299 of the paste, which starts again at 0 every ten, hence the 8 in front.
  // After 240 characters a group of 16 would make 256, but these 12 make 252.
  line += "890123456789";
  const int refused = 3;
  // 252 characters from row 13, column 35: the cursor ends on row 16, column 47.
  const int endRow = 16;
  // Row 13 takes 46 characters from column 35 on and rows 14 and 15 take 80 each, which leaves 46
  // of the 252 for row 16.
  const int endColumn = 47;

  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send(paste);
  // Bells and cursor are awaited together, since either alone could match while part of the paste
  // is still to be handled.
  ASSERT_TRUE(terminal.waitFor([&] {
    return terminal.bells() == refused && terminal.cursorVisible() &&
           terminal.cursorRow() == endRow && terminal.cursorColumn() == endColumn;
  })) << terminal.bells() << " bells, cursor " << terminal.cursorRow() << ","
      << terminal.cursorColumn();
  std::u32string shown = terminal.rowText(13, 35);
  for (int row = 14; row <= endRow; ++row) shown += terminal.rowText(row);
  EXPECT_EQ(shown.substr(0, line.size()), utf32(line));
  // Nothing but blanks may follow the line, so a refused group has left no characters behind.
  EXPECT_EQ(shown.substr(line.size()).find_first_not_of(U' '), std::u32string::npos);

  // Esc clears the line: no further bell came before that redraw.
  terminal.send("\x1B");
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.rowText(13, 35) == std::u32string(46, U' '); }));
  EXPECT_EQ(terminal.bells(), refused);
}

}  // namespace
