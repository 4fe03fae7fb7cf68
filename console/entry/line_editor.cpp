/*
 * Turns keys into edits of one string and repaints it from a fixed start cell. The constructor
 * records that cell, so a prompt must be written before the editor is built. editLine gathers
 * typed characters into groups for placeGroup and passes other keys to handleKey, which maps each
 * to an Action and carries it out. Edits change line_ and cursor_ first and then call redraw,
 * which uses shownLength_ to blank what a shorter line leaves behind.
 */
#include "console/entry/line_editor.h"

#include <algorithm>
#include <array>

namespace {

// Control codes that are editing keys; every other code is a character to place.
enum class Action { Character, Finish, Backspace, Left, Right, Home, End, WordLeft, WordRight,
                    Delete, DeleteToEnd, ClearLine, ToggleInsert, Tab, ToggleKeyLabels, Break,
                    EndInsert, Nothing, Beep };

// Not asked about glyph keys: code 7 beeps as a control key but is placed as text when isGlyph is
// set.
Action controlAction(std::uint8_t code) {
  switch (code) {
    case 2: return Action::WordLeft;          // Ctrl+B
    case keycode::CtrlC: return Action::Break;
    case 5: return Action::DeleteToEnd;       // Ctrl+E
    case 6: return Action::WordRight;         // Ctrl+F
    case 7: return Action::Beep;              // Ctrl+G
    case keycode::Backspace: return Action::Backspace;
    case keycode::Tab: return Action::Tab;
    case keycode::CtrlJ: return Action::EndInsert;
    case 11: return Action::Home;             // Ctrl+K
    case 12: return Action::Beep;             // Ctrl+L
    case keycode::Enter: return Action::Finish;
    case 14: return Action::End;              // Ctrl+N
    case 18: return Action::ToggleInsert;     // Ctrl+R
    case 20: return Action::ToggleKeyLabels;  // Ctrl+T
    case 21: return Action::ClearLine;        // Ctrl+U
    case keycode::Esc: return Action::ClearLine;
    case 28: return Action::Right;            // Ctrl+backslash
    case 29: return Action::Left;             // Ctrl+]
    case 30: return Action::Beep;             // Ctrl+^
    case 31: return Action::Beep;             // Ctrl+_
    default: return Action::Character;
  }
}

Action extendedAction(std::uint8_t scan) {
  using namespace scancode;
  switch (scan) {
    case Left: return Action::Left;
    case Right: return Action::Right;
    case Home: return Action::Home;
    case End: return Action::End;
    case CtrlLeft: return Action::WordLeft;
    case CtrlRight: return Action::WordRight;
    case CtrlEnd: return Action::DeleteToEnd;
    case Ins: return Action::ToggleInsert;
    case Del: return Action::Delete;
    case Up: case Down: case PgUp: case PgDn: case CtrlHome: case CtrlPgUp: case CtrlPgDn:
    case ShiftTab: case CtrlTwo: case CtrlPrtSc:
      return Action::Beep;
    default: break;
  }
  // Scan codes follow key positions, so the letters form three runs, one per keyboard row.
  bool altLetter = (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
                   (scan >= 0x2C && scan <= 0x32);
  bool altDigitMinusEquals = scan >= Alt1 && scan <= AltEquals;
  bool modifiedFunctionKey = (scan >= ShiftF1 && scan < CtrlPrtSc) ||
                             (scan >= ShiftF11 && scan <= AltF12);
  if (altLetter || altDigitMinusEquals || modifiedFunctionKey) return Action::Beep;
  return Action::Nothing;
}

// Keys that switch insert mode off before they act.
bool endsInsertMode(Action action) {
  // ToggleInsert must stay out of this list: with insert_ cleared first, its flip would always
  // switch insert mode on.
  switch (action) {
    case Action::Finish: case Action::Left: case Action::Right: case Action::Home:
    case Action::End: case Action::WordLeft: case Action::WordRight: case Action::DeleteToEnd:
    case Action::ClearLine: case Action::Break: case Action::EndInsert:
      return true;
    default:
      return false;
  }
}

// ASCII letters and digits only, so "12.5" counts as two words.
bool isWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool isTypedCharacter(const Key& key) {
  return key.isCharacter() && (key.isGlyph || controlAction(key.code) == Action::Character);
}

LineEditor::LineEditor(TextConsole& console)
    : console_(console), startRow_(console.row()), startColumn_(console.column()) {
  // A column past the last means the row is full; the line then starts on the next row, because
  // redraw needs a start cell on the screen.
  if (startColumn_ > kScreenColumns) {
    console_.newLine();
    startRow_ = console_.row();
    startColumn_ = console_.column();
  }
}

std::string LineEditor::editLine() {
  std::string group;
  for (;;) {
    Key key = console_.readKey(insert_ ? CursorShape::HalfBlock : CursorShape::Underline);
    if (isTypedCharacter(key)) {
      // While keys keep waiting, 40 pasted characters go out as groups of 16, 16 and 8, with three
      // redraws instead of 40.
      if (group.size() == kGroupSize) {
        placeGroup(group);
        group.clear();
      }
      group += static_cast<char>(key.code);
      if (!console_.keyWaiting()) {
        placeGroup(group);
        group.clear();
      }
      continue;
    }
    // The key acts on line_ and cursor_, so characters typed before it must be placed first.
    if (!group.empty()) {
      placeGroup(group);
      group.clear();
    }
    if (handleKey(key)) return line_;
  }
}

void LineEditor::placeGroup(std::string_view group) {
  // Overwriting grows the line only by what passes its end: length 10, cursor 8 and a group of 5
  // replace 2 characters and give length 13.
  std::size_t newLength = insert_ ? line_.size() + group.size()
                                  : std::max(line_.size(), cursor_ + group.size());
  if (newLength > kMaxLength) {
    console_.refuse();
    return;
  }
  if (insert_) {
    line_.insert(cursor_, group);
  } else {
    line_.replace(cursor_, std::min(group.size(), line_.size() - cursor_), group);
  }
  cursor_ += group.size();
  redraw();
}

bool LineEditor::handleKey(const Key& key) {
  // The order matters: a break wins over everything, and a glyph is recognised before its code
  // could be taken for a control key.
  Action action = key.isBreak          ? Action::Break
                  : key.isGlyph         ? Action::Character
                  : key.isCharacter()   ? controlAction(key.code)
                                        : extendedAction(key.scan);
  if (endsInsertMode(action)) insert_ = false;
  switch (action) {
    case Action::Character: typeCharacter(key.code); break;
    case Action::Finish: return true;
    case Action::Backspace:
      if (cursor_ > 0) {
        deleteAt(cursor_ - 1);
        --cursor_;
        redraw();
      } else if (!line_.empty()) {
        // With the cursor at the start, Backspace removes the first character instead: "123"
        // becomes "23".
        deleteAt(0);
        redraw();
      }
      break;
    case Action::Left: if (cursor_ > 0) moveTo(cursor_ - 1); break;
    case Action::Right:
      if (cursor_ < line_.size()) {
        moveTo(cursor_ + 1);
      } else {
        // At the end of the line Right extends it by a space, which placeGroup refuses once the
        // line holds 255 characters.
        typeCharacter(' ');
      }
      break;
    case Action::Home: moveTo(0); break;
    case Action::End: moveTo(line_.size()); break;
    case Action::WordLeft: wordLeft(); break;
    case Action::WordRight: wordRight(); break;
    case Action::DeleteToEnd:
      line_.erase(cursor_);
      redraw();
      break;
    case Action::ClearLine:
      line_.clear();
      cursor_ = 0;
      redraw();
      break;
    case Action::ToggleInsert: insert_ = !insert_; break;
    // Tab stops count from the start of the line, not the screen column: cursor 5 places 3 spaces,
    // cursor 8 places 8. Outside insert mode they overwrite text.
    case Action::Tab: placeGroup(std::string(8 - cursor_ % 8, ' ')); break;
    case Action::ToggleKeyLabels: console_.setKeyLabels(!console_.keyLabels()); break;
    // breakOff never returns, so control does not run on into Beep.
    case Action::Break: breakOff();
    case Action::Beep: console_.refuse(); break;
    case Action::Delete:
      if (cursor_ < line_.size()) {
        deleteAt(cursor_);
        redraw();
      }
      break;
    // For EndInsert the work is already done, as insert_ was cleared before the switch.
    case Action::EndInsert:
    case Action::Nothing:
      break;
  }
  return false;
}

// Even a plain move redraws, since the cursor's new cell may lie below the text window and need a
// scroll.
void LineEditor::moveTo(std::size_t index) {
  cursor_ = index;
  redraw();
}

// Skips separators, then the word before them: in "12 abc" the cursor goes from 6 to 3, then to 0.
void LineEditor::wordLeft() {
  std::size_t i = cursor_;
  while (i > 0 && !isWordCharacter(line_[i - 1])) --i;
  while (i > 0 && isWordCharacter(line_[i - 1])) --i;
  moveTo(i);
}

// Goes to the start of the next word, or to the end of the line if there is none.
void LineEditor::wordRight() {
  std::size_t i = cursor_;
  while (i < line_.size() && isWordCharacter(line_[i])) ++i;
  while (i < line_.size() && !isWordCharacter(line_[i])) ++i;
  moveTo(i);
}

// Leaves cursor_ and the screen to the caller, which must adjust and redraw.
void LineEditor::deleteAt(std::size_t index) { line_.erase(index, 1); }

void LineEditor::redraw() {
  constexpr auto kWidth = static_cast<std::size_t>(kScreenColumns);
  auto rowOf = [&](std::size_t index) {
    return startRow_ + static_cast<int>((slotOf(startColumn_) + index) / kWidth);
  };
  auto columnOf = [&](std::size_t index) {
    return static_cast<int>((slotOf(startColumn_) + index) % kWidth) + 1;
  };
  // The line and the cursor cell must lie inside the text window: scroll it up as needed.
  std::size_t lastNeeded = std::max(line_.empty() ? 0 : line_.size() - 1, cursor_);
  while (rowOf(lastNeeded) > kLastScrollingRow) {
    console_.locate(kLastScrollingRow, 1);
    console_.newLine();
    // The scroll carries the start cell up with the text. startRow_ can thus fall below 1, which
    // is why rows above the screen are skipped when drawing.
    --startRow_;
  }
  // After a cut from 10 characters to 7, the last 3 cells are still drawn, as spaces.
  std::size_t drawn = std::max(line_.size(), shownLength_);
  for (std::size_t i = 0; i < drawn;) {
    // Each piece stops at the right edge: 5 characters starting at column 79 are written as 2 and
    // then 3.
    std::size_t rowEnd = std::min(drawn, i + (kWidth - slotOf(columnOf(i))));
    if (rowOf(i) >= 1) {
      console_.locate(rowOf(i), columnOf(i));
      // A piece may begin beyond the end of a shortened line, where substr would throw.
      std::string cells = i < line_.size() ? line_.substr(i, rowEnd - i) : std::string();
      cells.resize(rowEnd - i, ' ');
      console_.writeText(cells);
    }
    i = rowEnd;
  }
  shownLength_ = line_.size();
  console_.locate(rowOf(cursor_), columnOf(cursor_));
}

// Moving to the end first keeps "*Break*" from overwriting text after the cursor. As this method
// is [[noreturn]], endAfterBreak must not come back.
void LineEditor::breakOff() {
  moveTo(line_.size());
  console_.discardKeys();
  console_.writeCodes("*Break*");
  console_.endAfterBreak();
}
