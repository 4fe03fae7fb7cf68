#pragma once

#include <cstdint>

// One entry of the keyboard queue, in the PC keyboard's terms: a key that produces a
// character carries its code page 437 code; a key without one carries code 0 and the
// key's PC scan code. The break entry stands for Ctrl+Break. A glyph is a printable
// character whose code is also a control code (the heart is code 3, like Ctrl+C): it is
// typed as that character and never acts as the control key.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool isBreak = false;
  bool isGlyph = false;

  static constexpr Key character(std::uint8_t c) { return Key{c, 0, false, false}; }
  static constexpr Key glyph(std::uint8_t c) { return Key{c, 0, false, true}; }
  static constexpr Key extended(std::uint8_t s) { return Key{0, s, false, false}; }
  static constexpr Key breakEntry() { return Key{0, 0, true, false}; }
  // A character typed as text: a glyph where its code is also a control code.
  static constexpr Key typed(std::uint8_t c) {
    return (c < 0x20 || c == 0x7F) ? glyph(c) : character(c);
  }

  bool isCharacter() const { return !isBreak && code != 0; }
  bool isExtended() const { return !isBreak && code == 0; }
  friend bool operator==(const Key&, const Key&) = default;
};

// Character codes of the keys the program tells apart.
namespace keycode {
constexpr std::uint8_t CtrlC = 3;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t CtrlJ = 10;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t Esc = 27;
constexpr std::uint8_t Space = 32;
}  // namespace keycode

// PC scan codes of the keys without a character.
namespace scancode {
constexpr std::uint8_t CtrlTwo = 0x03;  // Ctrl+2 / Ctrl+@: the NUL key
constexpr std::uint8_t ShiftTab = 0x0F;
constexpr std::uint8_t F1 = 0x3B;   // F1..F10 are 0x3B..0x44
constexpr std::uint8_t F10 = 0x44;
constexpr std::uint8_t Home = 0x47;
constexpr std::uint8_t Up = 0x48;
constexpr std::uint8_t PgUp = 0x49;
constexpr std::uint8_t Left = 0x4B;
constexpr std::uint8_t Right = 0x4D;
constexpr std::uint8_t End = 0x4F;
constexpr std::uint8_t Down = 0x50;
constexpr std::uint8_t PgDn = 0x51;
constexpr std::uint8_t Ins = 0x52;
constexpr std::uint8_t Del = 0x53;
constexpr std::uint8_t ShiftF1 = 0x54;  // Shift+F1..F10 are 0x54..0x5D
constexpr std::uint8_t CtrlF1 = 0x5E;   // Ctrl+F1..F10 are 0x5E..0x67
constexpr std::uint8_t AltF1 = 0x68;    // Alt+F1..F10 are 0x68..0x71
constexpr std::uint8_t CtrlPrtSc = 0x72;
constexpr std::uint8_t CtrlLeft = 0x73;
constexpr std::uint8_t CtrlRight = 0x74;
constexpr std::uint8_t CtrlEnd = 0x75;
constexpr std::uint8_t CtrlPgDn = 0x76;
constexpr std::uint8_t CtrlHome = 0x77;
constexpr std::uint8_t Alt1 = 0x78;  // Alt+1..Alt+9, Alt+0 are 0x78..0x81
constexpr std::uint8_t AltMinus = 0x82;
constexpr std::uint8_t AltEquals = 0x83;
constexpr std::uint8_t CtrlPgUp = 0x84;
constexpr std::uint8_t F11 = 0x85;
constexpr std::uint8_t F12 = 0x86;
constexpr std::uint8_t ShiftF11 = 0x87;
constexpr std::uint8_t ShiftF12 = 0x88;
constexpr std::uint8_t CtrlF11 = 0x89;
constexpr std::uint8_t CtrlF12 = 0x8A;
constexpr std::uint8_t AltF11 = 0x8B;
constexpr std::uint8_t AltF12 = 0x8C;
constexpr std::uint8_t CtrlUp = 0x8D;
constexpr std::uint8_t CtrlDown = 0x91;
constexpr std::uint8_t CtrlIns = 0x92;
constexpr std::uint8_t CtrlDel = 0x93;
constexpr std::uint8_t AltHome = 0x97;
constexpr std::uint8_t AltUp = 0x98;
constexpr std::uint8_t AltPgUp = 0x99;
constexpr std::uint8_t AltLeft = 0x9B;
constexpr std::uint8_t AltRight = 0x9D;
constexpr std::uint8_t AltEnd = 0x9F;
constexpr std::uint8_t AltDown = 0xA0;
constexpr std::uint8_t AltPgDn = 0xA1;
constexpr std::uint8_t AltIns = 0xA2;
constexpr std::uint8_t AltDel = 0xA3;

// The keys of the classic keyboard end at Ctrl+PgUp; the enhanced keyboard's extra
// combinations (F11, Ctrl+Up, Alt+arrows, ...) come after it.
constexpr std::uint8_t LastClassic = CtrlPgUp;

// Scan code of the letter key for Alt+letter, 0 when c is not a letter.
constexpr std::uint8_t altLetter(char c) {
  constexpr const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::uint8_t firsts[] = {0x10, 0x1E, 0x2C};
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i] != 0; ++i)
      if (rows[r][i] == c) return static_cast<std::uint8_t>(firsts[r] + i);
  return 0;
}
}  // namespace scancode
