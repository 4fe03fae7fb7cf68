#pragma once

#include <array>
#include <optional>
#include <string>

// How the terminal is asked to shape its cursor.
enum class CursorStyle { Decscusr, LinuxConsole };

// What the program adapts to in the terminal it runs in.
struct TerminalTraits {
  CursorStyle cursorStyle = CursorStyle::Decscusr;
  bool trueColor = false;  // exact PC palette through 24-bit colour
  bool utf8 = true;        // glyphs in UTF-8; otherwise ASCII stand-ins
  bool repeat = false;     // REP (CSI b) repeats any glyph, as in xterm
  bool backgroundErase = true;  // erased and scrolled-in cells take the current background
  bool cursorColor = true;      // OSC 12 colours the cursor, OSC 112 gives its colour back
  bool cursorAddressing = true; // the cursor can be placed anywhere: a screen can be shown
  std::string keypadTransmit;   // sent at start, so that keys send what terminfo lists
  std::string keypadLocal;      // its undo, sent at every end
};

// Reads the traits from the environment, the terminal's terminfo entry and the locale
// (after setlocale).
TerminalTraits detectTerminalTraits();

// The Unicode character of each byte 0x80..0xFF in the locale's single-byte character set
// (0 where a byte is none), for the key decoder; null when the terminal speaks UTF-8.
const std::array<char32_t, 128>* singleByteCharacters(const TerminalTraits& traits);
