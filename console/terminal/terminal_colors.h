#pragma once

#include <cstdint>
#include <string>

// The SGR parameters that turn the terminal's colours from the PC attribute `from` into
// `to`; `from` is -1 after a reset to the terminal's defaults and -2 when unknown.
std::string sgrParameters(int from, std::uint8_t to, bool trueColor);

// The PC colour `pc` (0-15) as an X11 colour name, "rgb:RR/GG/BB".
std::string x11ColorName(int pc);
