/*
 * Runs the whole program against a backend that replays scripted keys and records screens, bells
 * and their times. Each screen test queues its keys first, then calls runProgram, then checks what
 * was recorded. The result is 0 once Esc has ended the program and nullopt when the scripted keys
 * leave it still waiting. The first test needs no console and checks only the amount limits on
 * parsed numbers.
 */
#include <gtest/gtest.h>

#include "app/entry_screen.h"
#include "console/entry/number_syntax.h"
#include "headless_fixture.h"

namespace {

using std::chrono::seconds;

using MainLoopTest = HeadlessConsole;

TEST(AmountRange, BoundsAreTheHeldValues) {
  struct Case {
    const char* typed;
    bool valid;
  };
  // Singles near 100000 lie 0.0078125 apart, so 100000.003 is held as 100000 and passes, while
  // 100000.004 is held as 100000.0078125 and fails. Likewise 0.099999999 is held as the same
  // single as 0.1.
  const Case cases[] = {
      {"100000", true},     {"0.1", true},         {"100000.003", true}, {"0.099999999", true},
      {"100000.004", false}, {"0.09999999", false}, {"0", false},         {"-5", false},
      {"", false},           {"55.5", true},
  };
  for (const Case& c : cases) {
    ParsedNumber number = parseNumber(c.typed);
    // Even the empty text parses, to 0, so a refusal here comes from the range check and not from
    // the parser.
    ASSERT_EQ(number.outcome, ParsedNumber::Outcome::Value) << c.typed;
    EXPECT_EQ(isValidAmount(number.value), c.valid) << c.typed;
  }
}

TEST_F(MainLoopTest, EntryScreenLayout) {
  EXPECT_EQ(runProgram(), std::nullopt);
  EXPECT_EQ(shownText(1, 13, 58).substr(0, 2), "\xB1\xB2");
  EXPECT_EQ(shown().cell(1, 13).attribute, 0x71);
  EXPECT_EQ(shown().cell(7, 70), (ScreenCell{0xB1, 0x71}));
  // The frame row starts at column 13 and is 58 wide, so column 70 is its last cell and 71 the
  // first one outside.
  EXPECT_EQ(shown().cell(7, 71), (ScreenCell{' ', 0x02}));
  EXPECT_EQ(shownText(13, 18, 17), "Zadejte castku ? ");
  EXPECT_EQ(shownText(23, 8, 64), "Program pracuje pouze s castkami od 0.10 Kc do 100 000.00 Kc ...");
  EXPECT_EQ(shown().cell(23, 8).attribute, 0x71);
  EXPECT_EQ(shown().cell(25, 80), (ScreenCell{' ', 0x02}));
  EXPECT_TRUE(backend.cursor().visible);
  EXPECT_EQ(backend.cursor().row, 13);
  // The 17-character prompt starts at column 18, so entry begins at 18 + 17 = 35.
  EXPECT_EQ(backend.cursor().column, 35);
}

TEST_F(MainLoopTest, OutOfRangeBeepsThreeTimesBeforeTheNotice) {
  typeSlowly("0\r");
  EXPECT_EQ(runProgram(), std::nullopt);
  ASSERT_EQ(backend.bells().size(), 3u);
  // Each bell keeps the screen as it was when it sounded; the final screen alone could not show
  // that the notice came later.
  for (const auto& bell : backend.bells()) EXPECT_EQ(bell.shown.cell(20, 8).code, ' ');
  EXPECT_EQ(shownText(20, 8, 34), "CHYBA: Zadali jste chybne cislo !!");
  EXPECT_EQ(shownText(23, 8, 64),
            "Zmacknete <MEZERNIK> pro pokracovani nebo <ESC> k ukonceni ... .");
  EXPECT_EQ(shown().cell(23, 71).attribute, 0x71);
  EXPECT_EQ(shownText(13, 35, 1), "0");
}

TEST_F(MainLoopTest, KeyWaitIgnoresOtherKeysAndSpaceStartsOver) {
  typeSlowly("-1\r");
  press(Key::extended(scancode::Up));
  press(Key::extended(scancode::F1));
  press(Key::character('a'));
  press(Key::character(keycode::Enter));
  EXPECT_EQ(runProgram(), std::nullopt);
  EXPECT_EQ(shownText(20, 8, 5), "CHYBA");
  backend.scriptKey(Key::character(' '), seconds(1));
  EXPECT_EQ(runProgram(), std::nullopt);
  EXPECT_EQ(shownText(20, 8, 5), "     ");
  EXPECT_EQ(shownText(13, 18, 17), "Zadejte castku ? ");
}

TEST_F(MainLoopTest, FarewellAfterTheErrorIsGreyAndEndsCleanly) {
  typeSlowly("0\r\x1B");
  EXPECT_EQ(runProgram(), 0);
  ASSERT_EQ(backend.bells().size(), 4u);
  // The final screen is already cleared, so the farewell has to be looked up among the recorded
  // frames.
  const RecordingBackend::Frame* farewell = backend.lastShowing(10, 15, "Nashledanou");
  ASSERT_NE(farewell, nullptr);
  EXPECT_EQ(farewell->screen.cell(1, 1), (ScreenCell{' ', 0x71}));
  EXPECT_EQ(farewell->screen.cell(10, 15), (ScreenCell{'N', 0xF0}));
  EXPECT_EQ(farewell->screen.cell(11, 62), (ScreenCell{' ', 0xF0}));
  // Esc came at 30 s: the farewell stays for its 5 seconds (91 ticks), then the screen is
  // cleared and the last beep sounds over the cleared screen.
  EXPECT_EQ(farewell->at, seconds(30));
  ASSERT_EQ(backend.bells()[3].at, seconds(30) + ticks(91));
  EXPECT_EQ(backend.bells()[3].shown.cell(10, 15), (ScreenCell{' ', 0x02}));
  EXPECT_EQ(shown().cell(10, 15), (ScreenCell{' ', 0x02}));
  EXPECT_EQ(console.row(), 1);
  EXPECT_EQ(console.column(), 1);
}

TEST_F(MainLoopTest, KeyDuringTheFarewellEndsTheWaitEarly) {
  typeSlowly("0\r\x1B");
  // The delay counts from the Esc before it.
  backend.scriptKey(Key::character('x'), seconds(1));
  EXPECT_EQ(runProgram(), 0);
  // Esc came at 30 s, the key one second later.
  EXPECT_EQ(backend.bells().back().at, seconds(31));
}

TEST_F(MainLoopTest, KeysTypedAheadAreTakenInOrderByTheKeyWait) {
  typeSlowly("0\r");
  // Typed during the beeps: "q" is ignored, the space starts a new pass whose entry takes
  // "0" and Enter, and Esc ends the second pass's key wait.
  type("q 0\r\x1B");
  EXPECT_EQ(runProgram(), 0);
  // Three beeps for each refused amount and one on leaving.
  EXPECT_EQ(backend.bells().size(), 3u + 3u + 1u);
}

}  // namespace
