/*
 * Keeps a terminal screen as a plain array of cells, fed with the bytes a program writes. libvterm
 * parses the bytes and tracks the cursor and pen; during feed() it calls the functions in
 * kCallbacks, which unpack its structs and pass them, with the grid as user pointer, to the static
 * handlers. These write glyphs, moves and erases into cells_, with colours taken from the pen as
 * it stands at that moment. cell() then reads the result.
 */
#include "vterm_grid.h"

#include <vterm.h>

namespace {

// ANSI colour index to PC colour number: the two orders differ.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int pcColour(const VTermColor& colour, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour))
    return -1;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return 200;  // the tests read 16 colours only
  const int index = colour.indexed.idx;
  // Bit 3, the bright one, is kept and the low three bits go through the table: ANSI 1 (red) gives
  // 4, ANSI 12 (bright blue) gives 8 + 1 = 9. Indexes from 16 up give 116 or more, so they cannot
  // equal one of the 16 colours.
  return index < 16 ? (index & 8) + kAnsiToPc[index & 7] : 100 + index;
}

int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
  return VtermGrid::onGlyph(info, pos.row, pos.col, user);
}

int moverect(VTermRect dest, VTermRect src, void* user) {
  return VtermGrid::onMove(dest.start_row, dest.start_col, src.start_row, src.start_col,
                           dest.end_row - dest.start_row, dest.end_col - dest.start_col, user);
}

int erase(VTermRect rect, int, void* user) {
  return VtermGrid::onErase(rect.start_row, rect.start_col, rect.end_row - rect.start_row,
                            rect.end_col - rect.start_col, user);
}

// No scrollrect: libvterm then scrolls through moverect and erase.
const VTermStateCallbacks kCallbacks = {
    putglyph, nullptr, nullptr, moverect, erase, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

VtermGrid::VtermGrid(int rows, int columns, bool backgroundErase)
    : rows_(rows),
      columns_(columns),
      backgroundErase_(backgroundErase),
      vterm_(vterm_new(rows, columns)),
      state_(vterm_obtain_state(vterm_)),
      cells_(static_cast<std::size_t>(rows * columns)) {
  vterm_set_utf8(vterm_, 1);
  // The callbacks must be in place before the hard reset, whose erase of the whole screen reaches
  // cells_ through onErase.
  vterm_state_set_callbacks(state_, &kCallbacks, this);
  vterm_state_reset(state_, 1);
}

VtermGrid::~VtermGrid() { vterm_free(vterm_); }

void VtermGrid::feed(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

// Positions are 1-based here, unlike in at(): with 80 columns cell(2, 1) reads index 80, the same
// cell as at(1, 0).
ShownCell VtermGrid::cell(int row, int column) const {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
}

ShownCell& VtermGrid::at(int row, int column) {
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

ShownCell VtermGrid::pen(bool erasing) const {
  ShownCell cell;
  if (erasing && !backgroundErase_) return cell;
  VTermValue value{};
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &value);
  cell.foreground = pcColour(value.color, false);
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
  cell.background = pcColour(value.color, true);
  vterm_state_get_penattr(state_, VTERM_ATTR_BLINK, &value);
  // An erase takes the colours only, as in xterm and libvterm's own screen.
  cell.blink = !erasing && value.boolean != 0;
  return cell;
}

int VtermGrid::onGlyph(const void* info, int row, int column, void* user) {
  auto* self = static_cast<VtermGrid*>(user);
  const auto* glyph = static_cast<const VTermGlyphInfo*>(info);
  ShownCell cell = self->pen(false);
  cell.glyph = glyph->chars[0] == 0 ? U' ' : static_cast<char32_t>(glyph->chars[0]);
  self->at(row, column) = cell;
  return 1;
}

int VtermGrid::onMove(int destRow, int destColumn, int srcRow, int srcColumn, int rows, int columns,
                      void* user) {
  auto* self = static_cast<VtermGrid*>(user);
  // Source and target can overlap: moving down by one row, row 0 would overwrite row 1 before row
  // 1 had been read. So the whole block is read first.
  std::vector<ShownCell> moved;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) moved.push_back(self->at(srcRow + r, srcColumn + c));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      self->at(destRow + r, destColumn + c) = moved[static_cast<std::size_t>(r * columns + c)];
  return 1;
}

int VtermGrid::onErase(int row, int column, int rows, int columns, void* user) {
  auto* self = static_cast<VtermGrid*>(user);
  // Rows uncovered by a scroll are blanked here too, so they get the same colours as an explicit
  // erase.
  const ShownCell blank = self->pen(true);
  for (int r = row; r < row + rows; ++r)
    for (int c = column; c < column + columns; ++c) self->at(r, c) = blank;
  return 1;
}
