// Where the browser and the PC keyboard see a press differently:
// - Alt wins over Ctrl and Ctrl over Shift, as the PC keyboard reads them.
// - Scan codes (Alt with a letter or digit, the named keys) come from the key's place,
//   so they do not move with the layout; a character comes from the layout, and a Ctrl
//   letter from the layout's letter where it has one.
// - The keypad gives its digits with NumLock on and its movement keys with NumLock off:
//   the browser names them so, and they map like the grey keys.
// - Ctrl+Break is Ctrl with Pause (which the browser may call Cancel) or Scroll Lock.
// - Ctrl+Space and Alt+Space type a space, Ctrl+Backspace the house code 127, Ctrl+Enter
//   code 10, as on the PC.

#include "console/browser/browser_keys.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "console/screen/cp437.h"

namespace {

namespace sc = scancode;

// A named key's PC scan code alone and with each modifier; 0 where the PC has none.
struct NamedKey {
  std::string_view name;
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr NamedKey functionKey(std::string_view name, int index) {
  auto at = [index](std::uint8_t first) { return static_cast<std::uint8_t>(first + index); };
  return {name, at(sc::F1), at(sc::ShiftF1), at(sc::CtrlF1), at(sc::AltF1)};
}

constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", sc::Up, sc::Up, sc::CtrlUp, sc::AltUp},
    {"ArrowDown", sc::Down, sc::Down, sc::CtrlDown, sc::AltDown},
    {"ArrowLeft", sc::Left, sc::Left, sc::CtrlLeft, sc::AltLeft},
    {"ArrowRight", sc::Right, sc::Right, sc::CtrlRight, sc::AltRight},
    {"Home", sc::Home, sc::Home, sc::CtrlHome, sc::AltHome},
    {"End", sc::End, sc::End, sc::CtrlEnd, sc::AltEnd},
    {"PageUp", sc::PgUp, sc::PgUp, sc::CtrlPgUp, sc::AltPgUp},
    {"PageDown", sc::PgDn, sc::PgDn, sc::CtrlPgDn, sc::AltPgDn},
    {"Insert", sc::Ins, sc::Ins, sc::CtrlIns, sc::AltIns},
    {"Delete", sc::Del, sc::Del, sc::CtrlDel, sc::AltDel},
    functionKey("F1", 0), functionKey("F2", 1), functionKey("F3", 2), functionKey("F4", 3),
    functionKey("F5", 4), functionKey("F6", 5), functionKey("F7", 6), functionKey("F8", 7),
    functionKey("F9", 8), functionKey("F10", 9),
    {"F11", sc::F11, sc::ShiftF11, sc::CtrlF11, sc::AltF11},
    {"F12", sc::F12, sc::ShiftF12, sc::CtrlF12, sc::AltF12},
    {"PrintScreen", 0, 0, sc::CtrlPrtSc, 0},
};

// A named key that types a control code; 0 where the PC gives no key.
struct ControlKey {
  std::string_view name;
  std::uint8_t plain, ctrl;
};

constexpr ControlKey kControlKeys[] = {
    {"Enter", keycode::Enter, keycode::CtrlJ},
    {"Backspace", keycode::Backspace, 0x7F},
    {"Escape", keycode::Esc, 0},
    {"Tab", keycode::Tab, 0},
};

// Ctrl with a key other than a letter, by the key's place; code 0 is the NUL key.
struct CtrlCode {
  std::string_view code;
  std::uint8_t character;
};
constexpr CtrlCode kCtrlCodes[] = {
    {"BracketLeft", 27}, {"Backslash", 28}, {"BracketRight", 29},
    {"Digit6", 30},      {"Minus", 31},     {"Digit2", 0},
};

template <typename Entry, std::size_t N>
const Entry* byName(const Entry (&table)[N], std::string_view name) {
  const auto* entry =
      std::find_if(std::begin(table), std::end(table), [name](const Entry& e) { return e.name == name; });
  return entry == std::end(table) ? nullptr : entry;
}

std::optional<Key> extended(std::uint8_t scan) {
  if (scan == 0) return std::nullopt;
  return Key::extended(scan);
}

std::optional<Key> namedKey(const BrowserKeyPress& press) {
  if (const NamedKey* key = byName(kNamedKeys, press.name)) {
    if (press.alt) return extended(key->alt);
    if (press.ctrl) return extended(key->ctrl);
    return extended(press.shift ? key->shift : key->plain);
  }
  if (const ControlKey* key = byName(kControlKeys, press.name)) {
    if (press.alt) return std::nullopt;
    if (key->plain == keycode::Tab && press.shift) return press.ctrl ? std::nullopt : extended(sc::ShiftTab);
    const std::uint8_t code = press.ctrl ? key->ctrl : key->plain;
    if (code == 0) return std::nullopt;
    return Key::character(code);
  }
  return std::nullopt;
}

// The US letter of a key place "KeyA".."KeyZ", 0 for any other place.
char letterOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  return 0;
}

std::optional<Key> altKey(const BrowserKeyPress& press) {
  if (char letter = letterOf(press.code)) return extended(sc::altLetter(letter));
  if (press.code.size() == 6 && press.code.substr(0, 5) == "Digit") {
    const char digit = press.code[5];
    return extended(static_cast<std::uint8_t>(sc::Alt1 + (digit == '0' ? 9 : digit - '1')));
  }
  if (press.code == "Minus") return extended(sc::AltMinus);
  if (press.code == "Equal") return extended(sc::AltEquals);
  return std::nullopt;
}

std::optional<Key> ctrlKey(const BrowserKeyPress& press) {
  char32_t c = press.character;
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  const char letter = (c >= 'a' && c <= 'z') ? static_cast<char>(c) : letterOf(press.code);
  if (letter != 0) return Key::character(static_cast<std::uint8_t>(letter - 'a' + 1));
  for (const CtrlCode& entry : kCtrlCodes) {
    if (press.code != entry.code) continue;
    if (entry.character == 0) return Key::extended(sc::CtrlTwo);
    return Key::character(entry.character);
  }
  return std::nullopt;
}

std::optional<Key> typed(char32_t c) {
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  if (c < 0x80) return Key::character(static_cast<std::uint8_t>(c));
  const int code = unicodeToCp437(c);
  if (code < 0) return std::nullopt;
  return Key::typed(static_cast<std::uint8_t>(code));
}

bool isBreakKey(const BrowserKeyPress& press) {
  return press.ctrl && (press.code == "Pause" || press.code == "ScrollLock" || press.name == "Cancel");
}

}  // namespace

std::optional<Key> pcKeyOf(const BrowserKeyPress& press) {
  if (isBreakKey(press)) return Key::breakEntry();
  if (press.character == 0) return namedKey(press);
  if (press.character == ' ') return Key::character(keycode::Space);
  if (press.altGraph) return typed(press.character);
  if (press.alt) return altKey(press);
  if (press.ctrl) return ctrlKey(press);
  return typed(press.character);
}

void appendPastedCharacter(char32_t c, std::vector<Key>& keys) {
  std::optional<Key> key = (c == '\r' || c == '\n') ? Key::character(keycode::Enter)
                           : c == '\t'              ? Key::character(keycode::Tab)
                                                    : typed(c);
  if (key) keys.push_back(*key);
}
