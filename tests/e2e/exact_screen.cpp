/*
 * Compares terminal cells read through a CellReader with a screen model, or with a second reader
 * for the area outside the PC screen. Both comparisons walk the cells row by row, count each
 * difference but describe only the first six, so that a wholly wrong screen still gives a short
 * message. Rows and columns are 1-based throughout.
 */
#include "exact_screen.h"

#include <sstream>

#include "console/screen/cp437.h"

namespace {

void describe(std::ostringstream& out, int row, int column, const ShownCell& cell) {
  out << "(" << row << "," << column << ") U+" << std::hex << static_cast<int>(cell.glyph)
      << std::dec << " fg " << cell.foreground << " bg " << cell.background
      << (cell.blink ? " blink" : "");
}

}  // namespace

int cellsDiffering(const CellReader& shown, const ScreenModel& expected, int rows,
                   std::string* faults) {
  std::ostringstream out;
  int count = 0;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const ScreenCell& want = expected.cell(r, c);
      // Splits the PC attribute byte: the low four bits are the foreground, the next three the
      // background, the top bit blink. For example 0x9E gives foreground 14, background 1 and
      // blink.
      const struct {
        int foreground, background;
        bool blink;
      } colours{want.attribute & 15, (want.attribute >> 4) & 7, (want.attribute & 0x80) != 0};
      const char32_t glyph = cp437ToUnicode(want.code);
      const ShownCell cell = shown(r, c);
      // On a blank the foreground cannot be seen, so a difference there is let pass.
      const bool same = cell.glyph == glyph && cell.background == colours.background &&
                        cell.blink == colours.blink &&
                        (glyph == U' ' || cell.foreground == colours.foreground);
      // The count goes up only for a cell that differs, and goes on past six although the text
      // stops there.
      if (same || ++count > 6) continue;
      out << "\n  ";
      describe(out, r, c, cell);
      out << ", want fg " << colours.foreground << " bg " << colours.background
          << (colours.blink ? " blink" : "") << " U+" << std::hex << static_cast<int>(glyph);
    }
  }
  if (faults) *faults = out.str();
  return count;
}

::testing::AssertionResult showsExactly(const CellReader& shown, const ScreenModel& expected,
                                        int rows) {
  std::string faults;
  const int count = cellsDiffering(shown, expected, rows, &faults);
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:" << faults;
}

::testing::AssertionResult sameOutsideTheScreen(const CellReader& shown, const CellReader& wanted,
                                                int rows, int columns) {
  std::ostringstream out;
  int count = 0;
  for (int r = 1; r <= rows; ++r) {
    // Down to the last screen row the walk starts just right of the screen, below it at column 1.
    // A window no larger than the screen therefore has no cells to compare and succeeds.
    for (int c = r > kScreenRows ? 1 : kScreenColumns + 1; c <= columns; ++c) {
      const ShownCell a = shown(r, c);
      const ShownCell b = wanted(r, c);
      // Unlike in cellsDiffering, the foreground counts on blanks too, as both sides are terminal
      // cells that should be unchanged.
      if ((a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background &&
           a.blink == b.blink) ||
          ++count > 6)
        continue;
      out << "\n  ";
      describe(out, r, c, a);
      out << ", was ";
      describe(out, r, c, b);
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells outside the 80x25 changed:" << out.str();
}
