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
};

// Reads the traits from the environment and the locale (after setlocale).
TerminalTraits detectTerminalTraits();
