/*
 * Checks how a text console handles keys, pauses, tones and drawing, against a headless backend
 * with a simulated clock. Tests queue keys with press or type, or script them for a later moment
 * with scriptKey, then call the console and read back what it returned, how far the clock moved
 * and what the backend recorded. Keys pass from the backend into a queue of fifteen, so keysLeft
 * counts those not yet taken over. The order of calls matters, since a pause or tone moves the
 * clock on which scripted keys arrive.
 */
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
  // The text is a zero byte and scan code 0x3B (59), so its length is given: a string built from
  // the literal alone would stop at the zero and be empty.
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
  // The clock runs at about 18.2 ticks a second and the count is rounded to the nearest: 3 seconds
  // are 54.6 ticks and give 55, where cutting off would give 54, and 2 seconds are 36.4 and give
  // 36.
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
  EXPECT_EQ(backend.keysLeft(), 1u) << "noticed, not taken: at the end it is the shell's";
  EXPECT_EQ(console.pollKey(), "q");
}

TEST_F(TextConsoleTest, ABeepsToneTakesNoKeyFromTheKeyboard) {
  backend.scriptKey(Key::character('q'), milliseconds(50));
  console.beep();
  EXPECT_EQ(backend.now(), milliseconds(200));
  EXPECT_EQ(backend.keysLeft(), 1u);
}

TEST_F(TextConsoleTest, TheQueueHoldsFifteenKeysAndTheKeyboardTheRest) {
  type(std::string(40, 'a'));
  EXPECT_EQ(console.pollKey(), "a");
  // The first poll filled the queue with 15 of the 40 keys and took one from it; the 39 polls
  // below get the other 14 and then these 25.
  EXPECT_EQ(backend.keysLeft(), 25u);
  for (int i = 0; i < 39; ++i) EXPECT_EQ(console.pollKey(), "a") << i;
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(TextConsoleTest, APauseLosesTheKeysAFullQueueCannotHold) {
  type(std::string(20, 'a'));
  backend.scriptKey(Key::character('b'), milliseconds(300));
  console.pauseSeconds(1);
  EXPECT_EQ(backend.now(), milliseconds(300)) << "ended by the key after its start";
  std::string taken;
  for (std::string key = console.pollKey(); !key.empty(); key = console.pollKey()) taken += key;
  // Of the 20 keys waiting at the start the queue kept 15 and five were lost. The b was noticed
  // but left at the keyboard, so it comes after them.
  EXPECT_EQ(taken, std::string(15, 'a') + "b");
}

TEST_F(TextConsoleTest, WhatIsDrawnIsShownBeforeAWaitingKeyIsActedOn) {
  press(Key::character(' '));
  console.locate(20, 8);
  console.writeText("table");
  EXPECT_EQ(console.pollKey(), " ");
  EXPECT_EQ(shownText(20, 8, 5), "table");
  press(Key::character('1'));
  console.writeText(" row");
  EXPECT_EQ(console.readKey(CursorShape::Underline), Key::character('1'));
  // The five letters of table fill columns 8 to 12, so the next text begins at column 13.
  EXPECT_EQ(shownText(20, 13, 4), " row");
  EXPECT_FALSE(backend.cursor().visible) << "hidden while the key is handled";
}

TEST_F(TextConsoleTest, KeysActedOnWithNothingDrawnSendNoFrame) {
  type("ab");
  console.pauseSeconds(1);
  // Counted after the pause, so a frame sent by the pause itself does not matter.
  const std::size_t frames = backend.frames.size();
  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_EQ(console.readKey(CursorShape::Underline), Key::character('b'));
  EXPECT_EQ(backend.frames.size(), frames);
}

TEST_F(TextConsoleTest, GlyphKeysGiveNoKeyText) {
  // The left arrow glyph has code 27: it must not be taken for Esc by the key wait.
  press(Key::glyph(27));
  press(Key::character(27));
  // Here the empty text stands for a key taken without text, not for an empty queue; the Esc
  // behind it comes with the next poll.
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(console.pollKey(), "\x1B");
}

TEST_F(TextConsoleTest, RefusalsOneRightAfterAnotherShareFiveTones) {
  for (int i = 0; i < 12; ++i) console.refuse();
  EXPECT_EQ(backend.bells().size(), 5u);
  EXPECT_EQ(backend.now(), milliseconds(1000)) << "five tones, the rest took no time";
  // A refusal that comes a while after the one before starts a run of its own.
  console.pauseSeconds(1);
  console.refuse();
  console.pauseSeconds(1);
  console.refuse();
  ASSERT_EQ(backend.bells().size(), 7u);
  // Measured from start to start: the sixth tone's own 200 ms, then the 18 ticks of the one-second
  // pause.
  EXPECT_EQ(backend.bells()[6].at - backend.bells()[5].at, ticks(18) + milliseconds(200));
}

TEST_F(TextConsoleTest, TheEndAfterABreakTakesExactlyOneKey) {
  backend.scriptText("abc", milliseconds(500));
  EXPECT_THROW(console.endAfterBreak(), ProgramEnded);
  EXPECT_EQ(backend.keysLeft(), 2u) << "what follows the key is left to the platform";
}

TEST_F(TextConsoleTest, BreakDuringABeepCutsThrough) {
  type("abc");
  backend.scriptKey(Key::breakEntry(), milliseconds(100));
  type("d");
  console.beep();
  // The break at 100 ms does not shorten the tone, which runs its full 200 ms.
  EXPECT_EQ(backend.now(), milliseconds(200));
  EXPECT_EQ(console.pollKey(), "d") << "the keys before the break are gone, the break dropped";
  EXPECT_EQ(console.pollKey(), "");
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
  // Zero seconds means no time limit, not no wait.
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
  // The cursor stays as last shown when readKey returns; the pause below is what hides it.
  EXPECT_TRUE(backend.cursor().visible);
  EXPECT_EQ(backend.cursor().shape, CursorShape::HalfBlock);
  EXPECT_EQ(backend.cursor().row, 13);
  EXPECT_EQ(backend.cursor().column, 35);
  console.pauseSeconds(1);
  EXPECT_FALSE(backend.cursor().visible);
}

}  // namespace
