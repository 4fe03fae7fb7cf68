#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace {

using std::chrono::milliseconds;
using TextConsoleTest = HeadlessConsole;

TEST_F(TextConsoleTest, PollKeyGivesKeyTextsWithoutWaiting) {
  EXPECT_EQ(console.pollKey(), "");
  press(Key::character(' '));
  press(Key::extended(scancode::F1));
  press(Key::extended(scancode::CtrlUp));
  EXPECT_EQ(console.pollKey(), " ");
  EXPECT_EQ(console.pollKey(), std::string("\0\x3B", 2));
  EXPECT_EQ(console.pollKey(), "") << "enhanced-keyboard combination taken, no text";
  EXPECT_EQ(console.pollKey(), "");
  // A break entry empties the queue before it; pollKey drops it and goes on.
  press(Key::character('x'));
  press(Key::breakEntry());
  press(Key::character('a'));
  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(backend.now(), Instant::zero());
}

TEST_F(TextConsoleTest, CtrlCIsAnOrdinaryKeyWhilePolling) {
  press(Key::character(keycode::CtrlC));
  EXPECT_EQ(console.pollKey(), "\x03");
}

TEST_F(TextConsoleTest, PauseLengthsInTicks) {
  struct Case {
    int seconds;
    std::int64_t ticks;
  };
  for (Case c : {Case{1, 18}, Case{2, 36}, Case{3, 55}, Case{5, 91}}) {
    Instant start = backend.now();
    console.pauseSeconds(c.seconds);
    EXPECT_EQ(backend.now() - start, ticks(c.ticks)) << c.seconds;
  }
}

TEST_F(TextConsoleTest, KeysAlreadyWaitingDoNotShortenAPause) {
  press(Key::character('x'));
  console.pollKey();
  press(Key::character('k'));
  ASSERT_TRUE(console.keyWaiting());
  Instant start = backend.now();
  console.pauseSeconds(2);
  EXPECT_EQ(backend.now() - start, ticks(36));
  EXPECT_EQ(console.pollKey(), "k");
}

TEST_F(TextConsoleTest, AKeyDuringAPauseEndsItAndStaysQueued) {
  backend.scriptKey(Key::character('q'), milliseconds(700));
  console.pauseSeconds(5);
  EXPECT_EQ(backend.now(), milliseconds(700));
  EXPECT_EQ(console.pollKey(), "q");
}

TEST_F(TextConsoleTest, BreakDuringAPauseEndsItAndDropsEarlierKeys) {
  backend.scriptKey(Key::character('a'), Instant::zero());
  backend.scriptKey(Key::breakEntry(), milliseconds(300));
  console.pauseSeconds(2);
  EXPECT_EQ(backend.now(), milliseconds(300));
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(TextConsoleTest, PauseOfZeroWaitsForAKey) {
  backend.scriptKey(Key::character('z'), std::chrono::hours(3));
  console.pauseSeconds(0);
  EXPECT_EQ(backend.now(), std::chrono::hours(3));
}

TEST_F(TextConsoleTest, BeepsAreSeparateTonesAndShowTheScreenFirst) {
  console.locate(2, 2);
  console.writeText("before");
  // A key pressed during a tone does not cut it short.
  backend.scriptKey(Key::character('k'), milliseconds(50));
  console.beep();
  console.beep();
  ASSERT_EQ(backend.bells().size(), 2u);
  // Each tone lasts 200 ms before the program goes on.
  EXPECT_EQ(backend.bells()[0].at, Instant::zero());
  EXPECT_EQ(backend.bells()[1].at, milliseconds(200));
  EXPECT_EQ(backend.now(), milliseconds(400));
  EXPECT_EQ(backend.bells()[0].shown.cell(2, 2).code, 'b');
  EXPECT_EQ(console.pollKey(), "k");
}

TEST_F(TextConsoleTest, CloseConsoleEndsWithStatusZeroAndShowsTheLastScreen) {
  console.setColor(2, 0);
  console.clearScreen();
  console.printLine("bye");
  try {
    console.closeConsole();
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(backend.shown().cell(1, 1).code, 'b');
  EXPECT_FALSE(backend.cursor().visible);
}

TEST_F(TextConsoleTest, ReadKeyShowsTheCursorOnlyWhileWaiting) {
  backend.scriptKey(Key::character('1'), milliseconds(10));
  console.locate(13, 35);
  EXPECT_EQ(console.readKey(CursorShape::HalfBlock), Key::character('1'));
  EXPECT_TRUE(backend.cursor().visible);
  EXPECT_EQ(backend.cursor().shape, CursorShape::HalfBlock);
  EXPECT_EQ(backend.cursor().row, 13);
  EXPECT_EQ(backend.cursor().column, 35);
  console.pauseSeconds(1);
  EXPECT_FALSE(backend.cursor().visible);
}

}  // namespace
