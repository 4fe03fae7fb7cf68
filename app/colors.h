#pragma once

#include "console/screen/text_console.h"

// The colour pairs of the screens, as (foreground, background) numbers.
struct ColorPair {
  int foreground;
  int background;
};

inline constexpr ColorPair GREEN_ON_BLACK{2, 0};
inline constexpr ColorPair BLUE_ON_GREY{1, 15};
inline constexpr ColorPair LIGHT_GREEN_ON_BLACK{10, 0};
inline constexpr ColorPair BLINKING_BLACK_ON_GREY{16, 15};

inline void useColors(TextConsole& console, const ColorPair& colors) {
  console.setColor(colors.foreground, colors.background);
}
