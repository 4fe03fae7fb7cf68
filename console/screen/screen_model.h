#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct ScreenCell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kLastScrollingRow = 24;

// Rows and columns count from 1 on the screen and from 0 in the arrays that hold them.
constexpr std::size_t slotOf(int position) { return static_cast<std::size_t>(position - 1); }

// Attribute byte of a colour pair: blink for foregrounds 16-31, backgrounds 8-15 show
// as their darker twins.
std::uint8_t attributeOf(int foreground, int background);

// The 80x25 text screen and its cursor, with the exact placement rules of the console's
// writes: the pending wrap after column 80, scrolling of rows 1-24 only, and the key-label
// line on row 25.
class ScreenModel {
 public:
  ScreenModel();

  using Line = std::array<ScreenCell, kScreenColumns>;

  const ScreenCell& cell(int row, int column) const { return cells_[slotOf(row)][slotOf(column)]; }
  const Line& line(int row) const { return cells_[slotOf(row)]; }
  int row() const { return row_; }
  int column() const { return column_; }  // 81 while a wrap is pending
  std::uint8_t attribute() const { return attribute_; }
  bool keyLabels() const { return keyLabels_; }

  void setColor(int foreground, int background);
  void clearScreen();
  void locate(int row, int column);
  void writeText(std::string_view text);
  // Writes codes at the cursor like writeText but leaves the cells' colours as they are.
  void writeCodes(std::string_view text);
  void newLine();
  void printLine(std::string_view text);
  // Draws or blanks the key numbers on row 25 in the current colours.
  void setKeyLabels(bool on);

 private:
  void put(std::uint8_t code, bool keepColors);
  void drawKeyLabelRow();

  std::array<Line, kScreenRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  std::uint8_t attribute_ = 0x07;
  bool keyLabels_ = false;
};
