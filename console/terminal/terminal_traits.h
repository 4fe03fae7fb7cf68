#pragma once

#include <array>
#include <optional>

// How the terminal is asked to shape its cursor.
enum class CursorStyle { Decscusr, LinuxConsole };

// What the program adapts to in the terminal it runs in.
struct TerminalTraits {
  CursorStyle cursorStyle = CursorStyle::Decscusr;
  bool trueColor = false;  // exact PC palette through 24-bit colour
  bool utf8 = true;        // glyphs in UTF-8; otherwise ASCII stand-ins
  bool repeat = false;     // REP (CSI b) repeats any glyph, as in xterm
};

// Reads the traits from the environment and the locale (after setlocale).
TerminalTraits detectTerminalTraits();

// The Unicode character of each byte 0x80..0xFF in the locale's single-byte character set
// (0 where a byte is none), for the key decoder; null when the terminal speaks UTF-8.
const std::array<char32_t, 128>* singleByteCharacters(const TerminalTraits& traits);
