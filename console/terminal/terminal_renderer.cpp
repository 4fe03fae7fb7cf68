#include "console/terminal/terminal_renderer.h"

#include <algorithm>

#include "console/terminal/terminal_colors.h"
#include "console/terminal/terminal_glyphs.h"

namespace {

// Rewriting a few unchanged cells is cheaper than a cursor move over them.
constexpr int kMaxRewriteGap = 3;
// Fewer changed rows than this are drawn as they are.
constexpr int kMinRowsForWholeScreen = 3;
// Blank runs at least this long are erased rather than written.
constexpr int kMinEraseRun = 6;

std::string csi(int n, char final) {
  std::string out = "\x1B[";
  if (n != 1) out += std::to_string(n);
  out += final;
  return out;
}

bool isBlank(const ScreenCell& cell) { return cell.code == ' '; }

}  // namespace

TerminalRenderer::TerminalRenderer(int rows, int columns, TerminalTraits traits)
    : rows_(rows), columns_(columns), traits_(traits) {}

int TerminalRenderer::visibleRows() const { return std::min(rows_, kScreenRows); }

std::string TerminalRenderer::reset(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  rowKnown_.fill(false);
  attribute_ = kDefault;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  cursorVisible_.reset();
  cursorShape_.reset();
  return "\x1B[0m\x1B[H\x1B[2J";
}

bool TerminalRenderer::changed(const ScreenModel& screen, int row, int column) const {
  return !rowKnown_[slotOf(row)] || front_[slotOf(row)][slotOf(column)] != screen.cell(row, column);
}

void TerminalRenderer::setAttribute(int attribute) {
  if (attribute == attribute_) return;
  out_ += "\x1B[" + sgrParameters(attribute_, static_cast<std::uint8_t>(attribute), traits_.trueColor) + "m";
  attribute_ = attribute;
}

void TerminalRenderer::moveTo(int row, int column, const ScreenModel& screen) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  std::string best = "\x1B[";
  best += std::to_string(row);
  if (column > 1) {
    best += ';';
    best += std::to_string(column);
  }
  best += 'H';
  auto consider = [&](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  bool pendingWrap = cursorColumn_ > kScreenColumns && columns_ == kScreenColumns;
  if (cursorRow_ == row && !pendingWrap && cursorColumn_ > 0) {
    int gap = column - cursorColumn_;
    if (gap > 0) {
      consider(csi(gap, 'C'));
      bool rewritable = gap <= kMaxRewriteGap;
      std::string rewrite;
      for (int c = cursorColumn_; rewritable && c < column; ++c) {
        const ScreenCell& shown = front_[slotOf(row)][slotOf(c)];
        rewritable = !changed(screen, row, c) && shown.attribute == attribute_ &&
                     shown.code >= 0x20 && shown.code < 0x7F;
        rewrite += static_cast<char>(shown.code);
      }
      if (rewritable) consider(rewrite);
    } else {
      consider(csi(-gap, 'D'));
    }
  }
  if (cursorRow_ == row && column == 1) consider("\r");
  if (cursorRow_ == row && column > 1) {
    std::string home = "\r";
    home += csi(column - 1, 'C');
    consider(home);
  }
  // A line feed below the last row of the terminal would scroll it.
  if (cursorRow_ > 0 && row == cursorRow_ + 1 && cursorRow_ < std::min(rows_, kLastScrollingRow)) {
    if (column == 1) consider("\r\n");
    if (column == cursorColumn_ && !pendingWrap) consider("\n");
  }
  out_ += best;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalRenderer::putCell(int row, int column, const ScreenCell& cell) {
  setAttribute(cell.attribute);
  appendGlyph(out_, cell.code, traits_.utf8);
  front_[slotOf(row)][slotOf(column)] = cell;
  cursorColumn_ = column + 1;
}

void TerminalRenderer::eraseRun(int row, int column, int length, std::uint8_t attribute) {
  setAttribute(attribute);
  if (column + length - 1 == kScreenColumns && columns_ == kScreenColumns) {
    out_ += "\x1B[K";
  } else {
    out_ += csi(length, 'X');
  }
  for (int c = column; c < column + length; ++c) front_[slotOf(row)][slotOf(c)] = ScreenCell{' ', attribute};
}

void TerminalRenderer::renderRow(const ScreenModel& screen, int row) {
  for (int column = 1; column <= kScreenColumns;) {
    if (!changed(screen, row, column)) {
      ++column;
      continue;
    }
    const ScreenCell& cell = screen.cell(row, column);
    if (isBlank(cell)) {
      int end = column;
      int changes = 0;
      while (end <= kScreenColumns && screen.cell(row, end) == cell) {
        changes += changed(screen, row, end) ? 1 : 0;
        ++end;
      }
      // Inside a row a repeated blank is shorter than an erase and a move past it.
      bool repeatIsShorter = traits_.repeat && end <= kScreenColumns;
      if (changes >= kMinEraseRun && !repeatIsShorter) {
        moveTo(row, column, screen);
        eraseRun(row, column, end - column, cell.attribute);
        column = end;
        continue;
      }
    }
    moveTo(row, column, screen);
    putCell(row, column, cell);
    ++column;
    if (traits_.repeat) column = repeatCell(row, column, screen);
  }
  rowKnown_[slotOf(row)] = true;
}

int TerminalRenderer::repeatCell(int row, int column, const ScreenModel& screen) {
  const ScreenCell& cell = screen.cell(row, column - 1);
  int end = column;
  while (end <= kScreenColumns && screen.cell(row, end) == cell) ++end;
  // libvterm loses the next glyph after a repeat that stops in column 79.
  if (end == kScreenColumns) --end;
  int count = end - column;
  std::string glyph;
  appendGlyph(glyph, cell.code, traits_.utf8);
  std::string repeat = csi(count, 'b');
  if (count <= 0 || repeat.size() >= glyph.size() * static_cast<std::size_t>(count)) return column;
  out_ += repeat;
  for (int c = column; c < end; ++c) front_[slotOf(row)][slotOf(c)] = cell;
  cursorColumn_ = end;
  return end;
}

void TerminalRenderer::eraseDisplayIfShorter(const ScreenModel& screen) {
  // Erasing the whole display colours every cell of the terminal: only when it is ours.
  if (columns_ != kScreenColumns || rows_ > kScreenRows) return;
  int rows = visibleRows();
  std::array<int, 256> blanks{};
  int changes = 0;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      if (isBlank(screen.cell(r, c))) ++blanks[screen.cell(r, c).attribute];
      if (changed(screen, r, c)) ++changes;
    }
  }
  const auto commonest = std::max_element(blanks.begin(), blanks.end());
  int attribute = static_cast<int>(commonest - blanks.begin());
  int differFromBlank = rows * kScreenColumns - *commonest;
  if (differFromBlank + 2 * kScreenColumns >= changes) return;
  setAttribute(attribute);
  out_ += "\x1B[2J";
  for (auto& line : front_) line.fill(ScreenCell{' ', static_cast<std::uint8_t>(attribute)});
  rowKnown_.fill(true);
}

void TerminalRenderer::renderCursor(const CursorView& cursor, const ScreenModel& screen) {
  if (!cursor.visible || cursor.row > visibleRows()) {
    if (cursorVisible_ != false) out_ += "\x1B[?25l";
    cursorVisible_ = false;
    return;
  }
  if (cursorShape_ != cursor.shape) {
    bool underline = cursor.shape == CursorShape::Underline;
    out_ += traits_.cursorStyle == CursorStyle::Decscusr ? (underline ? "\x1B[3 q" : "\x1B[1 q")
                                                  : (underline ? "\x1B[?2c" : "\x1B[?4c");
    cursorShape_ = cursor.shape;
  }
  moveTo(cursor.row, cursor.column, screen);
  if (cursorVisible_ != true) out_ += "\x1B[?25h";
  cursorVisible_ = true;
}

void TerminalRenderer::scrollIfShorter(const ScreenModel& screen) {
  int rows = std::min(visibleRows(), kLastScrollingRow);
  int unmoved = 0;
  for (int r = 1; r <= rows; ++r) unmoved += rowMatches(screen, r, r) ? 1 : 0;
  int bestShift = 0;
  int bestMatches = unmoved;
  for (int shift = 1; shift < rows; ++shift) {
    int matches = 0;
    for (int r = 1; r + shift <= rows; ++r) matches += rowMatches(screen, r, r + shift) ? 1 : 0;
    if (matches > bestMatches) {
      bestShift = shift;
      bestMatches = matches;
    }
  }
  // A scroll costs about as much as drawing one short row.
  if (bestShift == 0 || bestMatches - unmoved < 2) return;
  const ScreenCell& fill = screen.cell(rows, 1);
  setAttribute(fill.attribute);
  // Line feeds at the bottom margin of rows 1-24 scroll just the text window.
  out_ += "\x1B[1;" + std::to_string(rows) + "r\x1B[" + std::to_string(rows) + "H";
  out_.append(static_cast<std::size_t>(bestShift), '\n');
  out_ += "\x1B[r";
  cursorRow_ = 1;
  cursorColumn_ = 1;
  std::copy(front_.begin() + bestShift, front_.begin() + rows, front_.begin());
  std::copy(rowKnown_.begin() + bestShift, rowKnown_.begin() + rows, rowKnown_.begin());
  for (int r = rows - bestShift + 1; r <= rows; ++r) {
    front_[slotOf(r)].fill(ScreenCell{' ', fill.attribute});
    rowKnown_[slotOf(r)] = true;
  }
}

std::string TerminalRenderer::render(const ScreenModel& screen, const CursorView& cursor) {
  out_.clear();
  int rows = visibleRows();
  int changedRows = 0;
  for (int r = 1; r <= rows; ++r) changedRows += rowMatches(screen, r, r) ? 0 : 1;
  // A key typed changes a row or two: only a new screen or a scroll is worth looking for
  // a shorter way to draw.
  if (changedRows >= kMinRowsForWholeScreen) {
    eraseDisplayIfShorter(screen);
    scrollIfShorter(screen);
  }
  // The cursor's row goes last, so that typing goes on in the colours already set.
  for (int r = 1; r <= rows; ++r)
    if (r != cursor.row && !rowMatches(screen, r, r)) renderRow(screen, r);
  if (cursor.row <= rows && !rowMatches(screen, cursor.row, cursor.row))
    renderRow(screen, cursor.row);
  renderCursor(cursor, screen);
  return out_;
}

std::string TerminalRenderer::placeCursor(const CursorView& cursor) const {
  int row = std::min(cursor.row, visibleRows());
  return "\x1B[" + std::to_string(row) + ";" + std::to_string(cursor.column) + "H";
}

std::string TerminalRenderer::undoSequence(CursorStyle cursorStyle) {
  std::string out = "\x1B[0m";
  out += cursorStyle == CursorStyle::Decscusr ? "\x1B[0 q" : "\x1B[?0c";
  return out + "\x1B[?25h";
}
