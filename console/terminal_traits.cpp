/*
 * Picks the cursor style from TERM, leaving other traits at their defaults.
 */
#include "console/terminal_traits.h"

#include <cstdlib>
#include <cstring>

TerminalTraits detectTerminalTraits() {
  TerminalTraits traits;
  const char* term = std::getenv("TERM");
  // Matches by prefix, so "linux-16color" counts too.
  if (term != nullptr && std::strncmp(term, "linux", 5) == 0)
    traits.cursorStyle = CursorStyle::LinuxConsole;
  return traits;
}
