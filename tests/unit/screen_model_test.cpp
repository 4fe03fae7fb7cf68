/*
 * Checks the in-memory 25 by 80 text screen: how colour numbers become attribute bytes, where the
 * cursor goes after writes and line breaks, what scrolls, and what a clear leaves. The tests drive
 * ScreenModel directly, without a terminal, and read cells back by row and column, both counted
 * from 1. Position and colour carry over from call to call, so the order of locate, setColor and
 * write matters in each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/screen/screen_model.h"

namespace {

std::string rowText(const ScreenModel& screen, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c) out += static_cast<char>(screen.cell(row, c).code);
  return out;
}

// The low four bits hold the foreground, the next three the background modulo 8, and the top bit
// is set for foregrounds from 16 up, which blink. So 16 on 15 gives 0 + 0x70 + 0x80 = 0xF0, and 31
// on 8 gives 0x8F.
TEST(Attribute, FromColourNumbers) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  const Case cases[] = {{2, 0, 0x02}, {1, 15, 0x71}, {10, 0, 0x0A}, {16, 15, 0xF0},
                        {31, 8, 0x8F}, {7, 0, 0x07}, {15, 7, 0x7F}};
  for (const Case& c : cases)
    EXPECT_EQ(attributeOf(c.foreground, c.background), c.attribute) << c.foreground << "," << c.background;
}

// Colour 17 on 15 is 0xF1, so the blanks must take the blink bit as well as the colours. The clear
// also moves the cursor home.
TEST(ScreenModel, ClearFillsEveryCellInTheFullAttribute) {
  ScreenModel screen;
  screen.locate(10, 10);
  screen.setColor(17, 15);
  screen.clearScreen();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(screen.cell(r, c), (ScreenCell{' ', 0xF1}));
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

// 63 characters from column 8 end in column 70. Printing a line does not blank the rest of the
// row, so the Z in column 71 stays.
TEST(ScreenModel, ShorterTextOverALongerOneLeavesItsTail) {
  ScreenModel screen;
  screen.locate(23, 8);
  screen.printLine(std::string(63, 'a') + "Z");
  screen.locate(23, 8);
  screen.printLine(std::string(63, 'b'));
  EXPECT_EQ(screen.cell(23, 70).code, 'b');
  EXPECT_EQ(screen.cell(23, 71).code, 'Z');
}

TEST(ScreenModel, WritesKeepTheRestOfTheRowAndTheirOwnColours) {
  ScreenModel screen;
  screen.setColor(1, 15);
  screen.locate(5, 1);
  screen.writeText("xxxxx");
  screen.setColor(2, 0);
  screen.locate(5, 2);
  screen.writeText("ab");
  EXPECT_EQ(rowText(screen, 5, 1, 5), "xabxx");
  EXPECT_EQ(screen.cell(5, 2).attribute, 0x02);
  EXPECT_EQ(screen.cell(5, 4).attribute, 0x71);
  screen.locate(5, 4);
  // writeCodes replaces the character only: the cell keeps 0x71 although the current colour is
  // 0x02 by now.
  screen.writeCodes("*");
  EXPECT_EQ(screen.cell(5, 4), (ScreenCell{'*', 0x71}));
}

TEST(ScreenModel, PrintLineOnRow23MovesDownWithoutScrolling) {
  ScreenModel screen;
  screen.locate(1, 1);
  screen.writeText("top");
  screen.locate(23, 1);
  screen.printLine("x");
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(rowText(screen, 1, 1, 3), "top");
}

// Rows 1 to 25 start with A to Y, so a letter tells which row a line came from. After one scroll
// row 1 shows B and row 23 the former row 24, while row 25 keeps its Y.
TEST(ScreenModel, LineBreakOnRow24ScrollsRowsOneTo24Only) {
  ScreenModel screen;
  for (int r = 1; r <= 25; ++r) {
    screen.locate(r, 1);
    screen.writeText(std::string(1, static_cast<char>('A' + r - 1)));
  }
  screen.setColor(1, 15);
  screen.locate(24, 5);
  screen.printLine("z");
  EXPECT_EQ(screen.cell(1, 1).code, 'B');
  EXPECT_EQ(screen.cell(22, 1).code, 'W');
  EXPECT_EQ(rowText(screen, 23, 1, 5), "X   z");
  // The row that opens at the bottom is filled in the current colour, not in that of the row that
  // left.
  EXPECT_EQ(screen.cell(24, 1), (ScreenCell{' ', 0x71}));
  EXPECT_EQ(screen.cell(25, 1).code, 'Y');
  EXPECT_EQ(screen.row(), 24);
  // A line break on row 25 scrolls the same window and lands on row 24.
  screen.locate(25, 3);
  screen.newLine();
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.cell(25, 1).code, 'Y');
  EXPECT_EQ(screen.cell(23, 5).code, ' ');
  EXPECT_EQ(screen.cell(22, 5).code, 'z');
}

// Ten characters from column 71 leave the cursor in column 81, a wrap that is still pending. The
// line break uses it up and moves down one row, not two. Only a further character makes the text
// itself wrap.
TEST(ScreenModel, TextEndingInColumn80WrapsOnlyOnce) {
  ScreenModel screen;
  screen.locate(3, 71);
  screen.writeText("0123456789");
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 81);
  screen.newLine();
  EXPECT_EQ(screen.row(), 4);
  EXPECT_EQ(screen.column(), 1);
  screen.locate(3, 71);
  screen.writeText("0123456789AB");
  EXPECT_EQ(rowText(screen, 4, 1, 2), "AB");
  EXPECT_EQ(screen.column(), 3);
}

// Columns 75 to 80 have room for six characters, so the seven go to row 7 whole. From column 1, 85
// characters fill row 10 and leave five on row 11.
TEST(ScreenModel, PrintLineMovesDownFirstWhenTheTextDoesNotFit) {
  ScreenModel screen;
  screen.locate(6, 75);
  screen.printLine("1234567");
  EXPECT_EQ(rowText(screen, 7, 1, 7), "1234567");
  EXPECT_EQ(screen.cell(6, 75).code, ' ');
  EXPECT_EQ(screen.row(), 8);
  // From column 1 there is no row to gain: the text wraps.
  screen.locate(10, 1);
  screen.printLine(std::string(85, 'q'));
  EXPECT_EQ(rowText(screen, 11, 1, 6), "qqqqq ");
  EXPECT_EQ(screen.row(), 12);
}

TEST(ScreenModel, KeyLabelLineOnRow25SurvivesAClear) {
  ScreenModel screen;
  screen.setColor(2, 0);
  screen.setKeyLabels(true);
  std::string expected(80, ' ');
  // Each label slot is eight columns wide and begins with its key number. The 10 takes two
  // characters, at offset 72.
  for (int k = 1; k <= 9; ++k) expected[slotOf(k) * 8] = static_cast<char>('0' + k);
  expected.replace(72, 2, "10");
  EXPECT_EQ(rowText(screen, 25, 1, 80), expected);
  screen.setColor(1, 15);
  screen.clearScreen();
  EXPECT_EQ(rowText(screen, 25, 1, 80), expected);
  // The clear draws the labels again in the colour then current, so their attribute changes while
  // the text stays.
  EXPECT_EQ(screen.cell(25, 1).attribute, 0x71);
  screen.setKeyLabels(false);
  EXPECT_EQ(rowText(screen, 25, 1, 80), std::string(80, ' '));
  screen.clearScreen();
  EXPECT_EQ(rowText(screen, 25, 1, 80), std::string(80, ' '));
}

}  // namespace
