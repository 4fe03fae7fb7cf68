/*
 * Checks how an amount is asked for and read: the prompt, the typed text on screen, the messages
 * after a bad answer, scrolling, the length limit and the break. Keys are scripted before
 * readAmount runs, because it returns only once a line is accepted. Each test then compares the
 * returned value with the screen model, the cursor, the bells or the simulated clock. A break does
 * not return at all but throws ProgramEnded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "console/entry/amount_entry.h"
#include "headless_fixture.h"

namespace {

class AmountEntryTest : public HeadlessConsole {
 protected:
  AmountEntryTest() {
    console.setColor(2, 0);
    console.clearScreen();
  }
  // The prompt's 15 characters and the added "? " take 17 columns. Asked at column 18, the answer
  // therefore starts in column 35; asked again at column 1, it starts in column 18. The positions
  // in the tests follow from this.
  float readAt(int row, int column) {
    console.locate(row, column);
    return readAmount(console, "Zadejte castku ");
  }
};

TEST_F(AmountEntryTest, PromptQuestionMarkAndTypingStartWhereTheCursorWas) {
  type("12.5\r");
  EXPECT_EQ(readAt(13, 18), 12.5f);
  EXPECT_EQ(text(13, 18, 21), "Zadejte castku ? 12.5");
  EXPECT_EQ(attribute(13, 35), 0x02);
  // No line break after Enter: further output goes on from the cursor.
  EXPECT_EQ(console.row(), 13);
  EXPECT_EQ(console.column(), 39);
  EXPECT_FALSE(backend.cursor().visible);
}

TEST_F(AmountEntryTest, FailuresAnswerBelowAndAskAgainAtColumnOne) {
  struct Case {
    std::string typed;
    std::vector<std::pair<int, std::string>> rows;  // messages, then the next prompt
  };
  const Case cases[] = {
      {"12,50\r", {{14, "Redo from start"}, {15, "Zadejte castku ? "}}},
      {"1e39\r", {{14, "Overflow"}, {15, "Redo from start"}, {16, "Zadejte castku ? "}}},
      {"40000%\r", {{14, "Type mismatch"}, {15, "Redo from start"}, {16, "Zadejte castku ? "}}},
  };
  for (const Case& c : cases) {
    // A console of its own for each case, so that rows 14 to 16 hold nothing from the case before.
    HeadlessBackend b;
    TextConsole con(b);
    b.scriptText(c.typed + "7\r");
    con.locate(13, 18);
    EXPECT_EQ(readAmount(con, "Zadejte castku "), 7.0f) << c.typed;
    for (const auto& [row, message] : c.rows) {
      std::string shown;
      for (std::size_t i = 0; i < message.size(); ++i)
        shown += static_cast<char>(con.screen().cell(row, 1 + static_cast<int>(i)).code);
      EXPECT_EQ(shown, message) << c.typed << " row " << row;
    }
    // The last entry is the repeated prompt, on row 15 or 16 depending on how many messages came
    // before it.
    int promptRow = c.rows.back().first;
    EXPECT_EQ(con.screen().cell(promptRow, 16).code, '?');
    EXPECT_EQ(con.screen().cell(promptRow, 18).code, '7');
    EXPECT_EQ(con.screen().cell(13, 35).code, static_cast<std::uint8_t>(c.typed[0])) << "kept above";
  }
}

TEST_F(AmountEntryTest, EmptyLineIsZeroWithoutAMessage) {
  type("   \r");
  float value = readAt(13, 18);
  EXPECT_EQ(value, 0.0f);
  // -0.0f also compares equal to 0.0f, so the sign needs a check of its own.
  EXPECT_FALSE(std::signbit(value));
  EXPECT_EQ(text(14, 1, 15), std::string(15, ' '));
}

TEST_F(AmountEntryTest, FailuresAtTheBottomScrollTheTextWindow) {
  console.locate(1, 1);
  console.writeText("top line");
  console.setKeyLabels(false);
  console.locate(25, 1);
  console.writeText("row 25");
  console.setColor(2, 0);
  type("x\r" "y\r" "3\r");
  EXPECT_EQ(readAt(22, 18), 3.0f);
  // Prompt at 22, message 23, prompt 24; message scrolls, prompt on 24 again.
  EXPECT_EQ(text(24, 1, 18), "Zadejte castku ? 3");
  EXPECT_EQ(text(23, 1, 15), "Redo from start");
  EXPECT_EQ(text(22, 1, 18), "Zadejte castku ? y");
  // The second message and the third prompt each scroll the window by one row, so the first prompt
  // moves from 22 to 20 and the second from 24 to 22. Row 25 lies outside the window and stays.
  EXPECT_EQ(text(20, 18, 18), "Zadejte castku ? x");
  EXPECT_EQ(text(25, 1, 6), "row 25");
  EXPECT_NE(text(1, 1, 8), "top line");
}

TEST_F(AmountEntryTest, TypingPastColumn80WrapsAndScrollsAtTheBottom) {
  // Columns 35 to 80 hold exactly the 46 zeros, so the three blanks and the 1 go to the next row.
  type(std::string(46, '0') + std::string(3, ' ') + "1\r");
  EXPECT_EQ(readAt(24, 18), 1.0f);
  // 46 characters fit on the prompt's row; the rest wraps onto a new row 24.
  EXPECT_EQ(text(23, 18, 17), "Zadejte castku ? ");
  EXPECT_EQ(text(23, 35, 46), std::string(46, '0'));
  EXPECT_EQ(text(24, 1, 5), "   1 ");
}

TEST_F(AmountEntryTest, LineEndingInColumn80PutsTheCursorOnTheNextRow) {
  // The prompt ends in column 80: the line starts in column 1 of the next row.
  type("5\r");
  console.locate(10, 64);
  EXPECT_EQ(readAmount(console, "Zadejte castku "), 5.0f);
  EXPECT_EQ(text(10, 64, 17), "Zadejte castku ? ");
  EXPECT_EQ(text(11, 1, 1), "5");
}

TEST_F(AmountEntryTest, The256thCharacterIsRefusedWithABeep) {
  // Blanks inside a number are ignored, so a full line can still be a small number.
  backend.scriptText(std::string(254, ' ') + "9");
  // The 254 blanks and the 9 already make 255 characters, so this key is the one refused. Home
  // then leads back to the first blank, which the 1 overwrites; with the other blanks ignored the
  // line reads 19.
  backend.scriptKey(Key::character('8'), std::chrono::milliseconds(100));
  backend.scriptKey(Key::extended(scancode::Home), std::chrono::milliseconds(100));
  backend.scriptKey(Key::character('1'), std::chrono::milliseconds(100));
  backend.scriptKey(Key::character('\r'), std::chrono::milliseconds(100));
  float value = readAt(13, 18);
  EXPECT_EQ(backend.bells().size(), 1u);
  EXPECT_EQ(value, 19.0f) << "the refused 8 is not in the line, the 1 replaced a blank";
}

TEST_F(AmountEntryTest, BreakShowsItAfterTheTypedTextAndEndsAfterOneKey) {
  console.locate(13, 18);
  type("12");
  // Moves the cursor back to the start of the line, to show that the break text still goes after
  // the 12 and not over it.
  press(Key::extended(scancode::Home));
  press(Key::character(keycode::CtrlC));
  backend.scriptKey(Key::character('q'), std::chrono::seconds(2));
  try {
    readAmount(console, "Zadejte castku ");
    FAIL() << "the break must end the program";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(text(13, 35, 9), "12*Break*");
  EXPECT_EQ(attribute(13, 37), 0x02);
  EXPECT_EQ(text(14, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(console.row(), 15);
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(backend.keysLeft(), 0u);
}

TEST_F(AmountEntryTest, BreakDiscardsKeysTypedAheadAndDuringTheDelay) {
  using std::chrono::milliseconds;
  console.locate(13, 18);
  type("1");
  backend.scriptKey(Key::breakEntry(), milliseconds(10));
  type("junk");
  // The closing notice shows at 10 ms; a key pressed within the next 300 ms is dropped,
  // the first one after them ends the program.
  backend.scriptKey(Key::character('y'), milliseconds(290));
  backend.scriptKey(Key::character('z'), milliseconds(20));
  EXPECT_THROW(readAmount(console, "Zadejte castku "), ProgramEnded);
  EXPECT_EQ(text(13, 35, 8), "1*Break*");
  EXPECT_EQ(text(14, 1, 31), "Hit any key to return to system");
  // Each delay counts from the key before: break at 10 ms, y at 300, z at 320. The pause lasts
  // until 310, so y is dropped; had it counted, the clock would stand at 300.
  EXPECT_EQ(backend.now(), milliseconds(320));
}

}  // namespace
