/*
 * Runs the whole program on scripted keys and a simulated clock, and checks the screens that
 * follow an entered amount: the rounded amount, the breakdown into denominations and the farewell.
 * The keys are handed over before the run starts. Afterwards a test reads either the screen the
 * program stopped on or a recorded frame, which also carries the time it appeared. Rows and
 * columns count from 1, and a text check names row, column and length.
 */
#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace {

using std::chrono::seconds;

class ResultScreensTest : public HeadlessConsole {
 protected:
  // Types the amount and Enter, then runs until the breakdown screen waits for a key.
  void enter(const std::string& amount) {
    // The carriage return is the Enter key. Keys have to be queued before the run, because
    // runProgram() gives control back only once the program waits with no key left, or has ended.
    backend.scriptText(amount + "\r", seconds(1));
    runProgram();
  }
  // The amount screen, as shown during its pause.
  const ScreenModel* amountScreen() const {
    const RecordingBackend::Frame* frame = backend.firstShowing(13, 19, "Zadana");
    // Null means no recorded frame had the label at that place, so a caller asserts on the pointer
    // before reading through it.
    return frame == nullptr ? nullptr : &frame->screen;
  }
};

// 8888.80 is the sum of one piece of each denomination: 8000 from 5000, 2000 and 1000, 800 from
// 500, 200 and 100, and so on down to 0.5, 0.2 and 0.1. A denomination skipped or taken twice
// would change a count of 1.
TEST_F(ResultScreensTest, EveryDenominationOnceFor8888Point8) {
  enter("8888.8");
  EXPECT_EQ(shownText(9, 13, 17), "Castka:   8888.80");
  // The label fills columns 13 to 19 and the amount is a nine-character field from column 21, so
  // the gap in column 20 keeps the old colour.
  EXPECT_EQ(shown().cell(9, 20).attribute, 0x02) << "column 20 stays black";
  EXPECT_EQ(shown().cell(9, 21).attribute, 0x71);
  EXPECT_EQ(shownText(11, 15, 51), "Hodnota  Kusu  Hotovost     Hodnota  Kusu  Hotovost");
  EXPECT_EQ(shownText(13, 15, 23), "5000       1    5000.00");
  EXPECT_EQ(shownText(19, 15, 23), "  50       1      50.00");
  EXPECT_EQ(shownText(13, 45, 21), "20       1      20.00");
  EXPECT_EQ(shownText(18, 45, 21), " 0.5     1       0.50");
  EXPECT_EQ(shownText(19, 45, 21), " 0.2     1       0.20");
  EXPECT_EQ(shownText(20, 45, 21), " 0.1     1       0.10");
  // The left half lists seven denominations, rows 13 to 19, and the right half eight, so row 20
  // has nothing on the left.
  EXPECT_EQ(shown().cell(20, 15).code, ' ');
  EXPECT_EQ(shownText(23, 8, 63), "Zmacknete <MEZERNIK> pro pokracovani nebo <ESC> k ukonceni ... ");
  EXPECT_EQ(shown().cell(13, 25).attribute, 0x02);
  EXPECT_EQ(shown().cell(23, 8).attribute, 0x71);
}

TEST_F(ResultScreensTest, ZeroCountsShowTheMarkInTheCashField) {
  struct Case {
    const char* typed;
    int row, countColumn;
    const char* field;  // count and cash fields, from the count column
  };
  // With a count of zero, four 0xCD codes (the double line) stand right-aligned in place of the
  // cash. The field keeps its 13 characters, so the comparison length is the same for both forms.
  const char* kZero = " 0       \xCD\xCD\xCD\xCD";
  const Case cases[] = {{"100000", 13, 25, "20  100000.00"}, {"100000", 14, 25, kZero},
                        {"100000", 20, 53, kZero},          {"0.1", 20, 53, " 1       0.10"},
                        {"0.1", 19, 53, kZero},             {"0.1", 13, 25, kZero},
                        {"0.4", 19, 53, " 2       0.40"},    {"12345.67", 13, 25, " 2   10000.00"},
                        {"12345.67", 15, 53, " 1       5.00"}, {"12345.67", 20, 53, kZero}};
  for (const Case& c : cases) {
    // A separate run for each amount keeps frames of an earlier case from satisfying a later one.
    auto run = runProgramWith(std::string(c.typed) + "\r");
    EXPECT_EQ(textOf(run->shown(), c.row, c.countColumn, 13), c.field) << c.typed << " row " << c.row;
  }
}

TEST_F(ResultScreensTest, AmountScreenShowsEnteredAndRoundedAmounts) {
  struct Case {
    const char* typed;
    const char* entered;
    const char* rounded;
  };
  const Case cases[] = {{"0.15", "     0.15", "     0.20"},   {"12345.67", " 12345.67", " 12345.70"},
                        {"1.25", "     1.25", "     1.20"},   {"99999.95", " 99999.95", "100000.00"},
                        {"70000.05", " 70000.05", " 70000.00"}, {"99999.99", " 99999.99", "100000.00"}};
  for (const Case& c : cases) {
    auto run = runProgramWith(std::string(c.typed) + "\r");
    const RecordingBackend::Frame* frame = run->firstShowing(13, 19, "Zadana");
    ASSERT_NE(frame, nullptr) << c.typed;
    const ScreenModel& s = frame->screen;
    EXPECT_EQ(textOf(s, 13, 19, 24), std::string("Zadana castka: ") + c.entered) << c.typed;
    EXPECT_EQ(textOf(s, 14, 13, 30), std::string("Zaokrouhlena castka: ") + c.rounded) << c.typed;
    EXPECT_EQ(s.cell(13, 19).attribute, 0x0A);
    EXPECT_EQ(s.cell(13, 40).attribute, 0x02);
    EXPECT_EQ(textOf(s, 23, 8, 10), std::string(10, ' ')) << "no range note, no prompt";
  }
}

// The three frames are found by the first text each stage adds, so their times mark where one
// pause ends and the next begins.
TEST_F(ResultScreensTest, PausesTakeTwoSecondsThenOne) {
  enter("5");
  // Enter at 1 s: the amount screen stays 2 seconds (36 ticks), the breakdown shows only
  // its amount for 1 second (18 ticks), then the table.
  const RecordingBackend::Frame* amount = backend.firstShowing(13, 19, "Zadana");
  const RecordingBackend::Frame* breakdown = backend.firstShowing(9, 13, "Castka:");
  const RecordingBackend::Frame* table = backend.firstShowing(11, 15, "Hodnota");
  ASSERT_NE(amount, nullptr);
  ASSERT_NE(breakdown, nullptr);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(amount->at, seconds(1));
  EXPECT_EQ(breakdown->at, seconds(1) + ticks(36));
  EXPECT_EQ(table->at, seconds(1) + ticks(36) + ticks(18));
}

// The space is due one second after Enter, in the middle of the two-second pause. It cuts that
// pause short but stays queued, so the later key wait still finds it.
TEST_F(ResultScreensTest, SpaceDuringTheAmountScreenEndsThatPauseOnly) {
  backend.scriptText("5\r", seconds(1));
  backend.scriptKey(Key::character(' '), seconds(1));
  runProgram();
  // The space ended the 2-second pause at 2 s; the breakdown's pause ran in full, then the
  // key wait took the space and a new pass waits at the entry.
  ASSERT_NE(amountScreen(), nullptr);
  EXPECT_EQ(backend.now(), seconds(2) + ticks(18));
  EXPECT_EQ(shownText(13, 18, 17), "Zadejte castku ? ");
}

// The earliest frame with the label must already hold the amount while the table heading's row is
// still blank.
TEST_F(ResultScreensTest, BreakdownPauseShowsOnlyTheAmountFirst) {
  enter("5");
  const RecordingBackend::Frame* first = backend.firstShowing(9, 13, "Castka:");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(textOf(first->screen, 11, 15, 7), "       ");
  EXPECT_EQ(textOf(first->screen, 9, 21, 9), "     5.00");
}

TEST_F(ResultScreensTest, EscAfterTheBreakdownGivesABlackFarewell) {
  backend.scriptText("5\r", seconds(1));
  // Both pauses take about three seconds, so a key ten seconds after Enter arrives when the
  // breakdown is already waiting for it.
  backend.scriptKey(Key::character(keycode::Esc), seconds(10));
  EXPECT_EQ(runProgram(), 0);
  const RecordingBackend::Frame* farewell = backend.lastShowing(10, 15, "Nashledanou");
  ASSERT_NE(farewell, nullptr);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  // 0xF0 is blinking black on light grey.
  EXPECT_EQ(farewell->screen.cell(1, 1), (ScreenCell{' ', 0x02}));
  EXPECT_EQ(farewell->screen.cell(12, 15), (ScreenCell{'.', 0xF0}));
}

}  // namespace
