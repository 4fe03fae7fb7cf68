/*
 * Checks two steps between a screen cell and the bytes sent for it: the plain ASCII character that
 * can stand for a CP437 glyph, and the shortest list of SGR parameters that leads from one
 * attribute to another.
 */
#include <gtest/gtest.h>

#include <set>

#include "console/screen/cp437.h"
#include "console/terminal/terminal_colors.h"
#include "console/terminal/terminal_glyphs.h"

namespace {

// The false argument selects the ASCII form instead of the glyph itself.
std::string standIn(int code) {
  std::string out;
  appendGlyph(out, static_cast<std::uint8_t>(code), false);
  return out;
}

TEST(GlyphStandIns, EveryCodeIsOnePrintableAsciiByteBlankOnlyWhereTheGlyphIs) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string shown = standIn(code);
    ASSERT_EQ(shown.size(), 1u);
    const unsigned char byte = static_cast<unsigned char>(shown[0]);
    EXPECT_GE(byte, 0x20);
    EXPECT_LT(byte, 0x7F);
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(byte == ' ', glyph == U' ' || glyph == U'\u00A0');
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(byte, code);
    }
  }
}

TEST(GlyphStandIns, TheShadesAndTheDoubleLineStayApart) {
  const std::set<std::string> shown = {standIn(176), standIn(177), standIn(178), standIn(205)};
  EXPECT_EQ(shown.size(), 4u);
}

// From -2 the list begins with a reset and then names both colours; from -1 it names both without
// the reset. PC colours have red and blue swapped against ANSI, so 0x0A to 0x71 gives 34 for blue
// and 47 for the background. Blink goes on with 5 and off with 25.
TEST(SgrParameters, SendOnlyWhatChanges) {
  struct Case {
    int from;
    std::uint8_t to;
    bool trueColor;
    const char* expected;
  };
  const Case cases[] = {
      {-2, 0x02, false, "0;32;40"},
      {-1, 0x07, false, "37;40"},
      {0x02, 0x0A, false, "92"},
      {0x0A, 0x71, false, "34;47"},
      {0x71, 0xF0, false, "30;5"},
      {0xF0, 0x70, false, "25"},
      {0x0E, 0x06, false, "33"},
      {-2, 0x02, true, "0;38;2;0;170;0;48;2;0;0;0"},
      {-1, 0x07, true, "38;2;170;170;170;48;2;0;0;0"},
      {0x02, 0x0A, true, "38;2;85;255;85"},
      {0x0A, 0x71, true, "38;2;0;0;170;48;2;170;170;170"},
      {0x71, 0xF0, true, "38;2;0;0;0;5"},
      {0x0E, 0x06, true, "38;2;170;85;0"},
      {0x06, 0x0F, true, "38;2;255;255;255"},
      {0x07, 0x47, true, "48;2;170;0;0"},
  };
  // The conversion to int prints the attribute as a number; a std::uint8_t would come out as a
  // character.
  for (const Case& c : cases)
    EXPECT_EQ(sgrParameters(c.from, c.to, c.trueColor), c.expected)
        << c.from << " -> " << int{c.to} << (c.trueColor ? " in 24-bit colour" : "");
}

}  // namespace
