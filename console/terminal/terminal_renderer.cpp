// What the program sends to the terminal, what it assumes of it, and where that is decided.
//
// Always, as every terminal since the VT100 does (ECMA-48 and DEC private modes):
// - CUP (CSI r;c H), CUF (CSI n C), CUB (CSI n D), CR, LF and CR LF move the cursor; moveTo
//   sends the shortest. The cursor stays in column 80 after a glyph there, with a wrap
//   pending that a CR or a CUP ends (the VT100's last-column rule); a LF on the bottom row
//   of the terminal would scroll it, so LF is never sent there.
// - SGR (CSI ... m) sets the PC colours: 30-37 and 90-97, 40-47, 5 and 25 for blink, 0 for
//   the defaults (terminal_colors.cpp). 24-bit colour (38;2 and 48;2) only where
//   TerminalTraits::trueColor says so (terminal_traits.cpp).
// - DECTCEM (CSI ?25l, CSI ?25h) hides the cursor from the first output on and shows it
//   only where the console shows it; a frame that draws away from a shown cursor hides it
//   first (hideWhileDrawing).
// - ED (CSI 2J) with the cursor home and the defaults blanks the whole window at start,
//   after a resize and after a suspend, as a display switched to the 80x25 mode is blanked.
// Where TerminalTraits says so (terminal_traits.cpp, from TERM and the terminfo entry):
// - erases in the current colours: ED, EL (CSI K) and ECH (CSI n X) for runs of blanks,
//   and DECSTBM (CSI 1;24r, CSI r) with LFs at its bottom margin to scroll rows 1-24 only.
//   Only where erased cells take the current background (backgroundErase), only for cells
//   that do not blink (an erase carries no blink), and only inside the 80x25: ED and EL
//   when the window is no larger, scrolls when it is 80 columns wide.
// - REP (CSI n b) repeats the glyph just written (repeat).
// - the cursor shape: DECSCUSR (CSI 3 SP q underline, CSI 1 SP q block, CSI 0 SP q the
//   user's), or on the Linux console CSI ?2c, CSI ?4c and CSI ?0c (cursorStyle).
// - the cursor colour: OSC 12;rgb:RR/GG/BB BEL to the foreground colour of the cell the
//   cursor stands in, as the PC draws it, and OSC 112 BEL at the end (cursorColor).
// - the keypad: the entry's smkx at start and its rmkx at the end (keypadTransmit).
// Glyphs go in UTF-8, or as ASCII stand-ins where the locale is not UTF-8
// (terminal_glyphs.cpp). In a window smaller than 80x24 the blank is followed by a notice
// in plain words, broken between words with CR LF. At the end a CUP leaves the cursor at
// the console's cursor, and undoSequence gives back the keypad, the cursor's colour and
// shape, the default colours and the cursor itself. The bell (BEL) is the backend's.
// Never sent: the alternate screen (the last screen stays, as on the PC), and anything
// the terminal would answer.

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

constexpr const char* kHideCursor = "\x1B[?25l";
constexpr const char* kShowCursor = "\x1B[?25h";
constexpr const char* kBlankWindow = "\x1B[0m\x1B[H\x1B[2J";

std::string csi(int n, char final) {
  std::string out = "\x1B[";
  if (n != 1) out += std::to_string(n);
  out += final;
  return out;
}

bool isBlank(const ScreenCell& cell) { return cell.code == ' '; }

// The words of `text` in lines of at most `width` characters; a longer word is cut.
std::string wrapWords(const std::string& text, int width) {
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::string out;
  std::size_t lineLength = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string_view word(text.data() + start, end - start);
    start = end + 1;
    if (lineLength > 0 && lineLength + 1 + word.size() > limit) {
      out += "\r\n";
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    for (; word.size() > limit - lineLength; word.remove_prefix(limit - lineLength)) {
      out += word.substr(0, limit - lineLength);
      out += "\r\n";
      lineLength = 0;
    }
    out += word;
    lineLength += word.size();
  }
  return out;
}

}  // namespace

TerminalRenderer::TerminalRenderer(int rows, int columns, TerminalTraits traits)
    : rows_(rows), columns_(columns), traits_(std::move(traits)) {}

int TerminalRenderer::visibleRows() const { return std::min(rows_, kScreenRows); }

std::string TerminalRenderer::reset(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  rowKnown_.fill(false);
  attribute_ = kDefault;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  cursorVisible_ = false;
  cursorShape_.reset();
  cursorColor_.reset();
  return traits_.keypadTransmit + kHideCursor + kBlankWindow;
}

std::string TerminalRenderer::tooSmallNotice(int rows, int columns) {
  std::string out = reset(rows, columns);
  return out + wrapWords("This window has " + std::to_string(columns) + "x" +
                             std::to_string(rows) + " cells; please make it at least 80x24.",
                         columns);
}

bool TerminalRenderer::changed(const ScreenModel& screen, int row, int column) const {
  return !rowKnown_[slotOf(row)] || front_[slotOf(row)][slotOf(column)] != screen.cell(row, column);
}

bool TerminalRenderer::erasable(int attribute) const {
  return traits_.backgroundErase && (attribute & 0x80) == 0;
}

void TerminalRenderer::setAttribute(int attribute) {
  if (attribute == attribute_) return;
  out_ += "\x1B[" + sgrParameters(attribute_, static_cast<std::uint8_t>(attribute), traits_.trueColor) + "m";
  attribute_ = attribute;
}

bool TerminalRenderer::pendingWrap() const {
  return cursorColumn_ > kScreenColumns && columns_ == kScreenColumns;
}

std::string TerminalRenderer::absoluteMove(int row, int column) const {
  std::string move = "\x1B[" + std::to_string(row);
  if (column > 1) move += ';' + std::to_string(column);
  return move + 'H';
}

std::string TerminalRenderer::horizontalMove(int row, int column) const {
  if (row != cursorRow_ || pendingWrap() || cursorColumn_ <= 0) return {};
  return column > cursorColumn_ ? csi(column - cursorColumn_, 'C') : csi(cursorColumn_ - column, 'D');
}

std::string TerminalRenderer::rewriteMove(int row, int column, const ScreenModel& screen) const {
  if (row != cursorRow_ || pendingWrap() || cursorColumn_ <= 0 || column <= cursorColumn_ ||
      column - cursorColumn_ > kMaxRewriteGap)
    return {};
  // Only cells that are shown right already, in the colours set, and one byte each.
  std::string rewrite;
  for (int c = cursorColumn_; c < column; ++c) {
    const ScreenCell& shown = front_[slotOf(row)][slotOf(c)];
    if (changed(screen, row, c) || shown.attribute != attribute_ || shown.code < 0x20 || shown.code >= 0x7F)
      return {};
    rewrite += static_cast<char>(shown.code);
  }
  return rewrite;
}

std::string TerminalRenderer::returnMove(int row, int column) const {
  if (row != cursorRow_) return {};
  std::string move = "\r";
  if (column > 1) move += csi(column - 1, 'C');
  return move;
}

std::string TerminalRenderer::lineFeedMove(int row, int column) const {
  // A line feed below the last row of the terminal would scroll it.
  if (cursorRow_ <= 0 || row != cursorRow_ + 1 || cursorRow_ >= std::min(rows_, kLastScrollingRow))
    return {};
  if (column == 1) return "\r\n";
  if (column == cursorColumn_ && !pendingWrap()) return "\n";
  return {};
}

void TerminalRenderer::moveTo(int row, int column, const ScreenModel& screen) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  // The absolute move always works; a relative one wins only when it is shorter.
  std::string best = absoluteMove(row, column);
  for (std::string candidate : {horizontalMove(row, column), rewriteMove(row, column, screen),
                                returnMove(row, column), lineFeedMove(row, column)}) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  }
  out_ += best;
  drewAway_ = true;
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
    if (isBlank(cell) && erasable(cell.attribute)) {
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
  if (!erasable(attribute) || differFromBlank + 2 * kScreenColumns >= changes) return;
  setAttribute(attribute);
  out_ += "\x1B[2J";
  drewAway_ = true;
  for (auto& line : front_) line.fill(ScreenCell{' ', static_cast<std::uint8_t>(attribute)});
  rowKnown_.fill(true);
}

void TerminalRenderer::hideWhileDrawing(const CursorView& cursor) {
  // Typing at the cursor draws where the cursor stands and leaves it just behind the
  // glyph: only that may be seen happening.
  const bool atCursorOnly = !drewAway_ && cursor.visible && cursor.row == cursorRow_ &&
                            cursor.column == cursorColumn_;
  if (out_.empty() || !cursorVisible_ || atCursorOnly) return;
  out_.insert(0, kHideCursor);
  cursorVisible_ = false;
}

void TerminalRenderer::renderCursor(const CursorView& cursor, const ScreenModel& screen) {
  if (!cursor.visible || cursor.row > visibleRows()) {
    if (cursorVisible_) out_ += kHideCursor;
    cursorVisible_ = false;
    return;
  }
  if (cursorShape_ != cursor.shape) {
    bool underline = cursor.shape == CursorShape::Underline;
    out_ += traits_.cursorStyle == CursorStyle::Decscusr ? (underline ? "\x1B[3 q" : "\x1B[1 q")
                                                  : (underline ? "\x1B[?2c" : "\x1B[?4c");
    cursorShape_ = cursor.shape;
  }
  // The PC draws the cursor in the foreground colour of the cell under it.
  const int color = screen.cell(cursor.row, cursor.column).attribute & 15;
  if (traits_.cursorColor && cursorColor_ != color) {
    out_ += "\x1B]12;" + x11ColorName(color) + "\a";
    cursorColor_ = color;
  }
  moveTo(cursor.row, cursor.column, screen);
  if (!cursorVisible_) out_ += kShowCursor;
  cursorVisible_ = true;
}

void TerminalRenderer::scrollIfShorter(const ScreenModel& screen) {
  // The scroll region spans the whole width: in a wider window it would move cells
  // beside the screen too.
  if (columns_ != kScreenColumns) return;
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
  drewAway_ = true;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  std::copy(front_.begin() + bestShift, front_.begin() + rows, front_.begin());
  std::copy(rowKnown_.begin() + bestShift, rowKnown_.begin() + rows, rowKnown_.begin());
  // The rows scrolled in are blanks in the colours set, where an erase keeps them;
  // otherwise they are drawn like unknown rows.
  for (int r = rows - bestShift + 1; r <= rows; ++r) {
    front_[slotOf(r)].fill(ScreenCell{' ', fill.attribute});
    rowKnown_[slotOf(r)] = erasable(fill.attribute);
  }
}

std::string TerminalRenderer::render(const ScreenModel& screen, const CursorView& cursor) {
  out_.clear();
  drewAway_ = false;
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
  hideWhileDrawing(cursor);
  renderCursor(cursor, screen);
  return out_;
}

std::string TerminalRenderer::placeCursor(const CursorView& cursor) const {
  int row = std::min(cursor.row, visibleRows());
  return "\x1B[" + std::to_string(row) + ";" + std::to_string(cursor.column) + "H";
}

std::string TerminalRenderer::undoSequence(const TerminalTraits& traits) {
  std::string out = traits.keypadLocal;
  if (traits.cursorColor) out += "\x1B]112\a";
  out += "\x1B[0m";
  out += traits.cursorStyle == CursorStyle::Decscusr ? "\x1B[0 q" : "\x1B[?0c";
  return out + kShowCursor;
}
