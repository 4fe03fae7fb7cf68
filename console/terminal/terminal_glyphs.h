#pragma once

#include <cstdint>
#include <string>

// Appends what the terminal is sent to show the code page 437 code `code`.
void appendGlyph(std::string& out, std::uint8_t code, bool utf8);
