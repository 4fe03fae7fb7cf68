/*
 * Checks the translation of browser key presses into the keys a PC keyboard would give. Small
 * builders describe a press by its place on the keyboard, its name or typed character, and its
 * modifiers; the table pairs such presses with the expected key, and one test runs pcKeyOf over
 * the table. A second test feeds pasted text through appendPastedCharacter, which has no key place
 * or modifiers to go by. The cases share no changing state, so their order is free.
 */
#include "console/browser/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table. An empty key means the press must give nothing, as for Alt+Enter or a dead
// key; what labels the row in failure messages.
struct Case {
  const char* what;
  BrowserKeyPress press;
  std::optional<Key> key;
};

// Builds a press of a key that types no character. With one argument the name also serves as the
// code, which suits keys such as Enter or F1; where the two differ both are passed, as for Enter
// on NumpadEnter.
BrowserKeyPress named(std::string_view name, std::string_view code = "") {
  return {code.empty() ? name : code, name, 0};
}
// Builds a press that types c on the key at the place code. The two may disagree on other layouts:
// Ctrl with t on KeyY expects 20, from the letter, while Alt with a on KeyQ expects scan code
// 0x10, from the place.
BrowserKeyPress typed(char32_t c, std::string_view code) { return {code, "", c}; }
// The modifier builders change and return their own copy of the press, so they can be nested, as
// for Ctrl+Shift+C.
BrowserKeyPress withShift(BrowserKeyPress p) { p.shift = true; return p; }
BrowserKeyPress withCtrl(BrowserKeyPress p) { p.ctrl = true; return p; }
BrowserKeyPress withAlt(BrowserKeyPress p) { p.alt = true; return p; }
// Sets Ctrl and Alt too, as browsers may report AltGr that way; the AltGr case then checks that @
// on KeyQ is typed and not taken for Alt+Q.
BrowserKeyPress withAltGraph(BrowserKeyPress p) { p.altGraph = p.ctrl = p.alt = true; return p; }

Key ch(int c) { return Key::character(static_cast<std::uint8_t>(c)); }
Key sc(int s) { return Key::extended(static_cast<std::uint8_t>(s)); }

// Expected keys as the PC keyboard gives them (BIOS codes), written out by hand.
const Case kCases[] = {
    {"a letter", typed('a', "KeyA"), ch('a')},
    {"a capital", withShift(typed('A', "KeyA")), ch('A')},
    {"a digit on the keypad", typed('7', "Numpad7"), ch('7')},
    {"a character of code page 437", typed(U'é', "Digit2"), ch(0x82)},
    {"a character outside code page 437", typed(U'ř', "Digit5"), std::nullopt},
    // Typed characters whose codes are also control codes stay characters: the heart is
    // code 3 like Ctrl+C, the section sign 21, the house 127.
    {"the heart", typed(U'♥', "KeyH"), Key::glyph(3)},
    {"the section sign", typed(U'§', "Backquote"), Key::glyph(21)},
    {"the house", typed(U'⌂', "KeyH"), Key::glyph(127)},
    {"AltGr types its character", withAltGraph(typed('@', "KeyQ")), ch('@')},
    {"space", typed(' ', "Space"), ch(32)},
    {"Ctrl+Space", withCtrl(typed(' ', "Space")), ch(32)},
    {"Enter", named("Enter"), ch(13)},
    {"the keypad's Enter", named("Enter", "NumpadEnter"), ch(13)},
    {"Ctrl+Enter", withCtrl(named("Enter")), ch(10)},
    {"Alt+Enter", withAlt(named("Enter")), std::nullopt},
    {"Backspace", named("Backspace"), ch(8)},
    {"Ctrl+Backspace", withCtrl(named("Backspace")), ch(127)},
    {"Esc", named("Escape"), ch(27)},
    {"Tab", named("Tab"), ch(9)},
    {"Shift+Tab", withShift(named("Tab")), sc(0x0F)},
    {"Ctrl+Tab", withCtrl(named("Tab")), std::nullopt},
    {"Ctrl+C", withCtrl(typed('c', "KeyC")), ch(3)},
    {"Ctrl+Shift+C", withShift(withCtrl(typed('C', "KeyC"))), ch(3)},
    {"Ctrl+T on a layout with that letter elsewhere", withCtrl(typed('t', "KeyY")), ch(20)},
    {"Ctrl with a letter the layout lacks", withCtrl(typed(U'ж', "KeyC")), ch(3)},
    {"Ctrl+[", withCtrl(typed('[', "BracketLeft")), ch(27)},
    {"Ctrl+\\", withCtrl(typed('\\', "Backslash")), ch(28)},
    {"Ctrl+]", withCtrl(typed(']', "BracketRight")), ch(29)},
    {"Ctrl+6", withCtrl(typed('6', "Digit6")), ch(30)},
    {"Ctrl+-", withCtrl(typed('-', "Minus")), ch(31)},
    {"Ctrl+2", withCtrl(typed('2', "Digit2")), sc(0x03)},
    {"Ctrl+1", withCtrl(typed('1', "Digit1")), std::nullopt},
    {"Ctrl+Pause", withCtrl(named("Pause")), Key::breakEntry()},
    {"Ctrl+Pause named Cancel", withCtrl(named("Cancel", "Pause")), Key::breakEntry()},
    {"Ctrl+Scroll Lock", withCtrl(named("ScrollLock")), Key::breakEntry()},
    {"Pause alone", named("Pause"), std::nullopt},
    {"Alt+Q by its place", withAlt(typed('a', "KeyQ")), sc(0x10)},
    {"Alt+M", withAlt(typed('m', "KeyM")), sc(0x32)},
    {"Alt+1", withAlt(typed('1', "Digit1")), sc(0x78)},
    {"Alt+0", withAlt(typed('0', "Digit0")), sc(0x81)},
    {"Alt+-", withAlt(typed('-', "Minus")), sc(0x82)},
    {"Alt+=", withAlt(typed('=', "Equal")), sc(0x83)},
    {"Alt+comma", withAlt(typed(',', "Comma")), std::nullopt},
    {"Ctrl+Alt+letter counts as Alt", withCtrl(withAlt(typed('x', "KeyX"))), sc(0x2D)},
    {"Up", named("ArrowUp"), sc(0x48)},
    {"the keypad's Up without NumLock", named("ArrowUp", "Numpad8"), sc(0x48)},
    {"Shift+Home is Home", withShift(named("Home")), sc(0x47)},
    {"Ctrl+Left", withCtrl(named("ArrowLeft")), sc(0x73)},
    {"Ctrl+Right", withCtrl(named("ArrowRight")), sc(0x74)},
    {"Ctrl+End", withCtrl(named("End")), sc(0x75)},
    {"Ctrl+Home", withCtrl(named("Home")), sc(0x77)},
    {"Ctrl+PgUp", withCtrl(named("PageUp")), sc(0x84)},
    {"Ctrl+PgDn", withCtrl(named("PageDown")), sc(0x76)},
    {"Ctrl+Up", withCtrl(named("ArrowUp")), sc(0x8D)},
    {"Alt+Left", withAlt(named("ArrowLeft")), sc(0x9B)},
    {"Ins", named("Insert"), sc(0x52)},
    {"Del", named("Delete"), sc(0x53)},
    {"F1", named("F1"), sc(0x3B)},
    {"F10", named("F10"), sc(0x44)},
    {"F11", named("F11"), sc(0x85)},
    {"F12", named("F12"), sc(0x86)},
    {"Shift+F1", withShift(named("F1")), sc(0x54)},
    {"Ctrl+F5", withCtrl(named("F5")), sc(0x62)},
    {"Alt+F10", withAlt(named("F10")), sc(0x71)},
    {"Shift+F12", withShift(named("F12")), sc(0x88)},
    {"Alt+F11", withAlt(named("F11")), sc(0x8B)},
    {"Ctrl+Print Screen", withCtrl(named("PrintScreen")), sc(0x72)},
    {"Print Screen alone", named("PrintScreen"), std::nullopt},
    {"Shift alone", withShift(named("Shift", "ShiftLeft")), std::nullopt},
    {"Ctrl alone", withCtrl(named("Control", "ControlRight")), std::nullopt},
    {"Alt alone", withAlt(named("Alt", "AltLeft")), std::nullopt},
    {"a dead key", named("Dead", "Quote"), std::nullopt},
};

TEST(BrowserKeysTest, PressesBecomePcKeys) {
  for (const Case& c : kCases) {
    std::optional<Key> key = pcKeyOf(c.press);
    EXPECT_EQ(key.has_value(), c.key.has_value()) << c.what;
    if (key && c.key) {
      EXPECT_EQ(key->code, c.key->code) << c.what;
      EXPECT_EQ(key->scan, c.key->scan) << c.what;
      EXPECT_EQ(key->isBreak, c.key->isBreak) << c.what;
      EXPECT_EQ(key->isGlyph, c.key->isGlyph) << c.what;
    }
  }
}

TEST(BrowserKeysTest, PastedTextTypesItsCharacters) {
  std::vector<Key> keys;
  // The string object leaves out the literal's closing zero, which a loop over the bare literal
  // would pass on too. The ü also ends the escape before it: a hexadecimal digit in its place,
  // such as a, would become part of the escape.
  for (char32_t c : std::u32string(U"1a\t\rč\x01ü")) appendPastedCharacter(c, keys);
  // Seven characters give five keys: č is not in code page 437 and control code 1 is dropped,
  // while tab and carriage return stay and ü becomes 0x81.
  const std::vector<Key> expected = {ch('1'), ch('a'), ch(9), ch(13), ch(0x81)};
  EXPECT_EQ(keys, expected);
}

}  // namespace
