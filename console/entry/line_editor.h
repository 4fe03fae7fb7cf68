#pragma once

#include <string>

#include "console/keyboard/key.h"
#include "console/screen/text_console.h"

// The one-line editor of the amount entry. The line is shown from the cell where the
// editor started, wrapping at column 80; every change redraws it.
class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;
  static constexpr std::size_t kGroupSize = 16;

  explicit LineEditor(TextConsole& console);

  // Edits until Enter and gives the whole line; the break key ends the program instead.
  std::string editLine();

  // Acts on one key; true when the key finished the line.
  bool handleKey(const Key& key);
  // Places the characters typed ahead, or refuses them all with one beep.
  void placeGroup(std::string_view group);

  const std::string& line() const { return line_; }
  std::size_t cursorIndex() const { return cursor_; }
  bool insertMode() const { return insert_; }

 private:
  void redraw();
  void typeCharacter(std::uint8_t code) { placeGroup(std::string(1, static_cast<char>(code))); }
  void handleControl(std::uint8_t code);
  void handleExtended(std::uint8_t scan);
  void moveTo(std::size_t index);
  void wordLeft();
  void wordRight();
  void deleteAt(std::size_t index);
  [[noreturn]] void breakOff();

  TextConsole& console_;
  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  int startRow_;
  int startColumn_;
  std::size_t shownLength_ = 0;
};

// Whether the editor takes this key as a character to place, rather than an editing key.
bool isTypedCharacter(const Key& key);
