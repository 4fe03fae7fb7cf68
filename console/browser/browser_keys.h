#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/keyboard/key.h"

// One key press as the browser reports it (a keydown event).
struct BrowserKeyPress {
  std::string_view code;  // the physical key, named after its place on a US keyboard
  std::string_view name;  // the key's name when it types no character ("ArrowUp", "Shift")
  char32_t character = 0; // the character it types, 0 for a named key
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;  // the key typed its character with AltGr: a plain character
};

// The PC key a press puts into the keyboard queue, or nothing for a press the PC keyboard
// gives no key for (a modifier alone, Ctrl+Tab, a character outside code page 437). The
// scan codes follow the keys' places on the PC's US keyboard, the characters the layout.
std::optional<Key> pcKeyOf(const BrowserKeyPress& press);

// The keys that pasted text types: its characters, a line break as Enter.
void appendPastedCharacter(char32_t c, std::vector<Key>& keys);
