/*
 * Draws the seven-row banner: a border line, five inner rows joined to their frame pieces, and the
 * border again.
 */
#include "app/banner.h"

#include <string>

#include "app/colors.h"
#include "app/texts.h"

namespace {
// Lines are 58 characters wide, so they fill columns 13 to 70.
constexpr int kBannerColumn = 13;
}

void drawBanner(TextConsole& console) {
  useColors(console, BLUE_ON_GREY);
  console.locate(1, kBannerColumn);
  console.printLine(BANNER_BORDER);
  int row = 2;
  for (std::string_view inner : BANNER_INNER_ROWS) {
    std::string text(BANNER_FRAME_LEFT);
    text += inner;
    text += BANNER_FRAME_RIGHT;
    console.locate(row++, kBannerColumn);
    console.printLine(text);
  }
  console.locate(7, kBannerColumn);
  console.printLine(BANNER_BORDER);
}
