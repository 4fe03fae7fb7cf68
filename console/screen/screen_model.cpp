/*
 * Keeps the text screen as a grid of codes and colours. Text goes through put(), which lets the
 * column rest at 81 until the next character or line break settles where the cursor goes. A colour
 * change affects only later writes and fills.
 */
#include "console/screen/screen_model.h"

#include <algorithm>

// Foreground 20 on background 1 gives 0x80 | 0x10 | 0x04 = 0x94.
std::uint8_t attributeOf(int foreground, int background) {
  int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((background & 7) << 4) | (foreground & 15));
}

ScreenModel::ScreenModel() = default;

void ScreenModel::setColor(int foreground, int background) {
  attribute_ = attributeOf(foreground, background);
}

void ScreenModel::clearScreen() {
  for (auto& line : cells_) line.fill(ScreenCell{' ', attribute_});
  if (keyLabels_) drawKeyLabelRow();
  row_ = 1;
  column_ = 1;
}

void ScreenModel::locate(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
}

void ScreenModel::writeText(std::string_view text) {
  for (char c : text) put(static_cast<std::uint8_t>(c), false);
}

void ScreenModel::writeCodes(std::string_view text) {
  for (char c : text) put(static_cast<std::uint8_t>(c), true);
}

void ScreenModel::put(std::uint8_t code, bool keepColors) {
  // Wrapping only when another character comes lets a full row 24 stay put without scrolling.
  if (column_ > kScreenColumns) newLine();
  ScreenCell& target = cells_[slotOf(row_)][slotOf(column_)];
  target.code = code;
  if (!keepColors) target.attribute = attribute_;
  ++column_;
}

void ScreenModel::newLine() {
  column_ = 1;
  // A line break on row 25 also takes the scrolling path and moves the cursor up to row 24.
  if (row_ < kLastScrollingRow) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + 1, cells_.begin() + kLastScrollingRow, cells_.begin());
  cells_[kLastScrollingRow - 1].fill(ScreenCell{' ', attribute_});
  row_ = kLastScrollingRow;
}

void ScreenModel::printLine(std::string_view text) {
  // At column 71 ten places are left, so eleven characters start on the next line; from column 1 a
  // long text just wraps.
  int left = kScreenColumns + 1 - column_;
  if (static_cast<int>(text.size()) > left && column_ != 1) newLine();
  writeText(text);
  newLine();
}

void ScreenModel::setKeyLabels(bool on) {
  keyLabels_ = on;
  if (on) {
    drawKeyLabelRow();
  } else {
    cells_[kScreenRows - 1].fill(ScreenCell{' ', attribute_});
  }
}

void ScreenModel::drawKeyLabelRow() {
  auto& line = cells_[kScreenRows - 1];
  line.fill(ScreenCell{' ', attribute_});
  for (int key = 1; key <= 10; ++key) {
    const std::size_t slot = slotOf(key) * 8;
    if (key == 10) {
      line[slot].code = '1';
      line[slot + 1].code = '0';
    } else {
      line[slot].code = static_cast<std::uint8_t>('0' + key);
    }
  }
}
