#include "console/picture/picture.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct FormatCase {
  const char* picture;
  float value;
  const char* field;
};

// Exact halves go away from zero, the exact binary value decides (2.675 is held below the
// half), rounding can add an integer digit, and a number too wide is never cut.
const std::vector<FormatCase> kFormatCases = {
    {"######.##", 0.0f, "     0.00"},
    {"######.##", 0.1f, "     0.10"},
    {"######.##", 0.3f, "     0.30"},
    {"######.##", 0.125f, "     0.13"},
    {"######.##", 0.375f, "     0.38"},
    {"######.##", 2.675f, "     2.67"},
    {"######.##", 1.005f, "     1.00"},
    {"######.##", 12.345f, "    12.35"},
    {"######.##", 0.004f, "     0.00"},
    {"######.##", 0.006f, "     0.01"},
    {"######.##", 0.999f, "     1.00"},
    {"######.##", 5000.0f, "  5000.00"},
    {"######.##", 15000.0f, " 15000.00"},
    {"######.##", 70000.05f, " 70000.05"},
    {"######.##", 99999.99f, " 99999.99"},
    {"######.##", 99999.995f, " 99999.99"},
    {"######.##", 100000.0f, "100000.00"},
    {"######.##", 1000000.0f, "%1000000.00"},
    {"######.##", -1.5f, "    -1.50"},
    {"######.##", -0.5f, "    -0.50"},
    {"######.##", -123456.0f, "%-123456.00"},
    {"##", 0.0f, " 0"},
    {"##", 0.4f, " 0"},
    {"##", 0.5f, " 1"},
    {"##", 1.5f, " 2"},
    {"##", 2.5f, " 3"},
    {"##", 7.0f, " 7"},
    {"##", 20.0f, "20"},
    {"##", 99.4f, "99"},
    {"##", 99.5f, "%100"},
    {"##", -5.0f, "-5"},
    {"##", -15.0f, "%-15"},
    // Negative zero is not negative; a negative value rounded away keeps its sign.
    {"######.##", -0.0f, "     0.00"},
    {"######.##", -0.004f, "    -0.00"},
    {"##", -0.4f, "-0"},
    // Without room for the leading 0 beside the sign, the 0 is left out.
    {".##", 0.5f, ".50"},
    {"#.#", -0.25f, "-.3"},
    {"#.#", 0.25f, "0.3"},
    // One to four positions too many widen the field; five or more take the exponent form.
    {"######.##", 1e9f, "%1000000000.00"},
    {"######.##", 1e10f, "%1.0000000E+10"},
    {"######.##", -1e10f, "%-1.0000000E+10"},
    {"##", 999999.0f, "%999999"},
    {"##", 1000000.0f, "%1.0E+06"},
    {"##", 9950000.0f, "%1.0E+07"},
    {"#", 123456.0f, "%1E+05"},
    {"######.##", std::numeric_limits<float>::max(), "%3.4028235E+38"},
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << '"' << c.picture << "\" " << c.value;
}

class FormatPictureTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatPictureTest, GivesTheField) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(formatPicture(c.picture, c.value), c.field);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FormatPictureTest, testing::ValuesIn(kFormatCases));

TEST(ParsePictureTest, ReadsPositionsPointAndPlaces) {
  const PictureField money = parsePicture("######.##");
  EXPECT_EQ(money.integerPositions, 6);
  EXPECT_TRUE(money.hasPoint);
  EXPECT_EQ(money.decimalPlaces, 2);

  const PictureField count = parsePicture("##");
  EXPECT_EQ(count.integerPositions, 2);
  EXPECT_FALSE(count.hasPoint);
  EXPECT_EQ(count.decimalPlaces, 0);
}

TEST(ParsePictureTest, AcceptsTwentyFourPositionsCountingThePoint) {
  EXPECT_EQ(parsePicture(std::string(24, '#')).integerPositions, 24);
  EXPECT_EQ(parsePicture(std::string(23, '#') + ".").integerPositions, 23);
  EXPECT_EQ(parsePicture(std::string(12, '#') + "." + std::string(11, '#')).decimalPlaces, 11);
}

TEST(ParsePictureTest, RefusesPicturesWithoutAUsableField) {
  for (const std::string& picture :
       {std::string(), std::string("Kc"), std::string("."), std::string(25, '#'),
        std::string(12, '#') + "." + std::string(12, '#')}) {
    EXPECT_THROW(parsePicture(picture), IllegalFunctionCall) << '"' << picture << '"';
  }
}

TEST(FormatPictureTest, RefusesAPictureWithoutAField) {
  try {
    formatPicture("Kc", 1.0f);
    FAIL() << "no error raised";
  } catch (const IllegalFunctionCall& error) {
    EXPECT_STREQ(error.what(), "Illegal function call");
  }
  EXPECT_THROW(formatPicture(std::string(25, '#'), 1.0f), IllegalFunctionCall);
}

struct DigitsCase {
  float value;
  bool negative;
  const char* digits;
  int exponent;
};

// The 16th digit is rounded from the exact value; an exact half goes down.
const std::vector<DigitsCase> kDigitsCases = {
    {0.0f, false, "0", 0},
    {-0.0f, false, "0", 0},
    {5000.0f, false, "5", 4},
    {-2.5f, true, "25", 1},
    {0.015625f, false, "15625", -1},
    {0.1f, false, "1000000014901161", 0},             // 0.1000000014901161|19...
    {99999.9921875f, false, "999999921875", 5},
    {1.0000152587890625f, false, "1000015258789062", 1},  // ...062|5 exactly half: down
    {1.00000762939453125f, false, "1000007629394531", 1},  // ...531|25: down
    {1.00002288818359375f, false, "1000022888183594", 1},  // ...593|75: up
    {std::numeric_limits<float>::max(), false, "3402823466385289", 39},  // ...288|598...: up
    {std::numeric_limits<float>::denorm_min(), false, "1401298464324817", -44},
};

void PrintTo(const DigitsCase& c, std::ostream* os) { *os << c.value; }

class ToDecimalDigitsTest : public testing::TestWithParam<DigitsCase> {};

TEST_P(ToDecimalDigitsTest, GivesExactDigitsCutToSixteen) {
  const DigitsCase& c = GetParam();
  const DecimalDigits dd = toDecimalDigits(c.value);
  EXPECT_EQ(dd.negative, c.negative);
  EXPECT_EQ(dd.digits, c.digits);
  EXPECT_EQ(dd.exponent, c.exponent);
}

INSTANTIATE_TEST_SUITE_P(Values, ToDecimalDigitsTest, testing::ValuesIn(kDigitsCases));

struct RoundCase {
  DecimalDigits in;
  int n;
  DecimalDigits out;
};

const std::vector<RoundCase> kRoundCases = {
    {{false, "125", 0}, 3, {false, "125", 0}},   // short enough: unchanged
    {{false, "125", 0}, 2, {false, "13", 0}},    // a half goes up
    {{true, "15", 1}, 1, {true, "2", 1}},        // away from zero
    {{false, "124", 0}, 2, {false, "12", 0}},
    {{false, "1004", 2}, 3, {false, "1", 2}},    // kept trailing zeros dropped
    {{false, "1096", 2}, 3, {false, "11", 2}},   // carry, then zeros dropped
    {{false, "999", 0}, 2, {false, "1", 1}},     // carry through every nine
    {{false, "1995", 4}, 3, {false, "2", 4}},
    {{false, "6", -2}, 0, {false, "1", -1}},     // n = 0 rounding up
    {{false, "5", 0}, 0, {false, "1", 1}},
    {{true, "4", -2}, 0, {true, "0", 0}},        // n = 0 rounding down keeps the sign
};

void PrintTo(const RoundCase& c, std::ostream* os) {
  *os << (c.in.negative ? "-" : "") << "0." << c.in.digits << "e" << c.in.exponent << " to " << c.n;
}

class RoundDigitsTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundDigitsTest, KeepsNSignificantDigits) {
  const RoundCase& c = GetParam();
  const DecimalDigits r = roundDigits(c.in, c.n);
  EXPECT_EQ(r.negative, c.out.negative);
  EXPECT_EQ(r.digits, c.out.digits);
  EXPECT_EQ(r.exponent, c.out.exponent);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundDigitsTest, testing::ValuesIn(kRoundCases));

}  // namespace
