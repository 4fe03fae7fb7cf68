/*
 * Compares the terminal's screen with an expected ScreenModel, cell by cell. glyphOf and coloursOf
 * turn each code page byte and attribute into what the terminal should show. showsScreen compares
 * once and describes the differences; showsScreenSoon repeats that until it holds or the wait runs
 * out.
 */
#include "screen_expectations.h"

#include <sstream>

#include "console/screen/cp437.h"
#include "console/terminal/terminal_glyphs.h"

namespace {

char32_t glyphOf(std::uint8_t code, GlyphSet glyphs) {
  if (glyphs == GlyphSet::CodePage) return cp437ToUnicode(code);
  std::string standIn;
  appendGlyph(standIn, code, false);
  return static_cast<unsigned char>(standIn.at(0));
}

}  // namespace

// Bits 0 to 3 are the foreground, 4 to 6 the background and 7 the blink: 0xF0 gives foreground 0
// on background 7, blinking.
CellColours coloursOf(std::uint8_t attribute) {
  return {attribute & 15, (attribute >> 4) & 7, (attribute & 0x80) != 0};
}

::testing::AssertionResult showsScreen(const TerminalHarness& terminal, const ScreenModel& expected,
                                       int rows, GlyphSet glyphs) {
  std::ostringstream faults;
  int count = 0;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const ScreenCell& want = expected.cell(r, c);
      ShownCell shown = terminal.cell(r, c);
      CellColours colours = coloursOf(want.attribute);
      char32_t glyph = glyphOf(want.code, glyphs);
      bool blank = glyph == U' ';
      bool same = shown.glyph == glyph && shown.background == colours.background &&
                  (blank || (shown.foreground == colours.foreground && shown.blink == colours.blink));
      // All differing cells are counted but only the first eight described, so the message stays
      // short when a whole screen is wrong.
      if (!same && ++count <= 8) {
        faults << "\n  (" << r << "," << c << "): want U+" << std::hex << static_cast<int>(glyph)
               << std::dec << " fg " << colours.foreground << " bg " << colours.background
               << (colours.blink ? " blink" : "") << ", shown U+" << std::hex
               << static_cast<int>(shown.glyph) << std::dec << " fg " << shown.foreground << " bg "
               << shown.background << (shown.blink ? " blink" : "");
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:" << faults.str();
}

::testing::AssertionResult showsScreenSoon(TerminalHarness& terminal, const ScreenModel& expected,
                                           int rows, GlyphSet glyphs) {
  terminal.waitFor([&] { return static_cast<bool>(showsScreen(terminal, expected, rows, glyphs)); });
  // Compared once more because the result of the wait does not say which cells differ.
  return showsScreen(terminal, expected, rows, glyphs);
}
