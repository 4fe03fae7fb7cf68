#pragma once

#include <optional>
#include <string>
#include <string_view>

// The few capabilities of a terminal's compiled terminfo entry that the output depends on.
struct TerminfoEntry {
  bool backColorErase = false;    // bce: erased cells take the current background
  bool cursorAddressing = false;  // cup: the cursor can be placed anywhere
  std::string keypadTransmit;     // smkx: keys send what the entry lists
  std::string keypadLocal;        // rmkx: the undo of smkx
};

// Reads the entry from the bytes of a compiled terminfo file; nothing when they are not one.
std::optional<TerminfoEntry> parseTerminfo(std::string_view bytes);

// Finds and reads the installed entry of the terminal `name` (the value of TERM), in the
// places the terminfo library looks; nothing when none is installed.
std::optional<TerminfoEntry> findTerminfo(std::string_view name);
