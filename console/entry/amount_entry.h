#pragma once

#include <string_view>

#include "console/screen/text_console.h"

// Asks for one number at the cursor until the text typed is one, answering anything
// else with a message and a new prompt. The range of the value is the caller's business.
float readAmount(TextConsole& console, std::string_view prompt);
