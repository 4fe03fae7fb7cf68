/*
 * Runs the program on valid amounts, from the entry through the timed amount screen to the
 * breakdown table, then on to a new pass or the farewell. Each test starts its own terminal and
 * waits for the entry before it types. Whole screens are compared with what screenAfterKeys gives
 * for the same keys; literal texts and colours are checked besides, without that model.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/texts.h"
#include "headless_oracle.h"
#include "program_steps.h"
#include "screen_expectations.h"
#include "terminal_harness.h"

namespace {

// The label in row 20 could show while the rest of its row is still being sent, so the row's last
// column must be filled too.
bool breakdownComplete(const TerminalHarness& terminal) {
  return terminal.rowText(20, 46, 48) == U"0.1" && terminal.cell(20, 65).glyph != U' ';
}

// Amounts that catch faults: a tie to the even tenth, re-snap cases, both ends of the range.
struct Amount {
  const char* typed;
  std::u32string entered;
  std::u32string rounded;
};

// 1.25 lies midway between 1.20 and 1.30 and goes to the even tenth, 1.20; 12345.67 goes up to
// 12345.70. The texts are padded to nine characters to match the columns read back.
const Amount kAmounts[] = {
    {"1.25", U"     1.25", U"     1.20"},          {"1.3", U"     1.30", U"     1.30"},
    {"99999.9", U" 99999.90", U" 99999.90"},       {"100000", U"100000.00", U"100000.00"},
    {"0.1", U"     0.10", U"     0.10"},           {"12345.67", U" 12345.67", U" 12345.70"},
};

// GoogleTest finds this through Amount's namespace and prints the typed text for a case instead of
// its bytes.
void PrintTo(const Amount& amount, std::ostream* os) { *os << amount.typed; }

// One program per amount, so that the amounts' pauses run side by side.
class ResultScreens : public testing::TestWithParam<Amount> {};

TEST_P(ResultScreens, AmountAndBreakdownScreensCellByCell) {
  const Amount& amount = GetParam();
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send(std::string(amount.typed) + "\r");
  // The amount screen is shown for two seconds only: it must be seen before it goes.
  EXPECT_TRUE(showsScreenSoon(terminal, screenAfterKeys(std::string(amount.typed) + "\r", StopAt::Pause)));
  EXPECT_EQ(terminal.rowText(13, 19, 42), U"Zadana castka: " + amount.entered);
  EXPECT_EQ(terminal.rowText(14, 13, 42), U"Zaokrouhlena castka: " + amount.rounded);
  EXPECT_EQ(terminal.cell(13, 19).foreground, 10);
  // Column 40 is the decimal point for each amount: the label takes columns 19 to 33 and the
  // number 34 to 42.
  EXPECT_EQ(terminal.cell(13, 40).foreground, 2);
  ASSERT_TRUE(terminal.waitFor([&] { return breakdownComplete(terminal); }));
  EXPECT_EQ(terminal.rowText(9, 21, 29), amount.rounded);
  EXPECT_EQ(terminal.cell(9, 21).background, 7);
  EXPECT_EQ(terminal.cell(9, 20).background, 0);
  EXPECT_TRUE(showsScreenSoon(terminal, screenAfterKeys(std::string(amount.typed) + "\r")));
}

INSTANTIATE_TEST_SUITE_P(Results, ResultScreens, testing::ValuesIn(kAmounts));

TEST(Results, TheLinesOfTheTable) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("12345.67\r");
  ASSERT_TRUE(terminal.waitFor([&] { return breakdownComplete(terminal); }));
  EXPECT_EQ(terminal.rowText(11, 15, 65), U"Hodnota  Kusu  Hotovost     Hodnota  Kusu  Hotovost");
  // 12345.70 takes two 5000s and one 2000, which leaves 345.70. A count of zero shows ════ in
  // place of a sum.
  EXPECT_EQ(terminal.rowText(13, 15, 65), U"5000       2   10000.00       20       2      40.00");
  EXPECT_EQ(terminal.rowText(14, 15, 65), U"2000       1    2000.00       10       0       ════");
  EXPECT_EQ(terminal.rowText(20, 15, 65), U"                               0.1     0       ════");
  EXPECT_EQ(terminal.cell(14, 62).foreground, 2);
  EXPECT_EQ(terminal.cell(23, 8).background, 7);
  EXPECT_FALSE(terminal.cursorVisible());
}

TEST(Results, SpaceDuringTheAmountScreenGoesOnToANewPass) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("5\r");
  ASSERT_TRUE(terminal.waitForText(13, 19, U"Zadana castka:"));
  terminal.send(" ");
  ASSERT_TRUE(terminal.waitForText(9, 13, U"Castka:"));
  // The amount text replaced the prompt in row 13, so the first entry screen cannot satisfy this
  // wait.
  waitForEntry(terminal);
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys("")));
}

TEST(Results, EscAfterTheBreakdownGivesABlackFarewell) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("0.4\r");
  ASSERT_TRUE(terminal.waitFor([&] { return breakdownComplete(terminal); }));
  terminal.send("\x1B");
  ASSERT_TRUE(terminal.waitForText(10, 15, U"Nashledanou"));
  EXPECT_TRUE(showsScreenSoon(terminal, screenAfterKeys("0.4\r\x1B", StopAt::Pause)));
  // The corner is black here, but grey when the farewell follows the error notice.
  EXPECT_EQ(terminal.cell(1, 1).background, 0);
  EXPECT_EQ(terminal.cell(11, 40).background, 7);
  EXPECT_TRUE(terminal.cell(10, 15).blink);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

}  // namespace
