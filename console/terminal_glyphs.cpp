/*
 * Appends a code page 437 character as UTF-8, whatever the flag.
 */
#include "console/terminal_glyphs.h"

#include "console/cp437.h"

void appendGlyph(std::string& out, std::uint8_t code, bool /*utf8*/) {
  appendUtf8(out, cp437ToUnicode(code));
}
