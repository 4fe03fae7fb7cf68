#pragma once

#include <cstdint>
#include <string>

// The glyph of every code page 437 code, control codes included (code 1 shows as a smiley).
char32_t cp437ToUnicode(std::uint8_t code);

// The code page 437 code whose glyph is `c`, or -1 when the code page has none.
int unicodeToCp437(char32_t c);

// Appends `c` to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t c);
