#pragma once

#include <string_view>

#include "console/screen/text_console.h"

// Writes `value` through `picture` at the cursor and ends the line.
void printPicture(TextConsole& console, std::string_view picture, float value);
