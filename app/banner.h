#pragma once

#include "console/screen/text_console.h"

// The banner box of rows 1-7, on every screen but the farewell.
void drawBanner(TextConsole& console);
