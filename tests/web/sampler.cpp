// A page for the screen tests: all 256 glyphs, each in its own colours, in a 16x16 block
// at the top left: the column gives the foreground (0-15), the row the background (row 1-8:
// 0-7) and, in rows 9-16, blink. Below, the cursor waits at row 20, column 10, as an
// underline, and in the lower-half shape after each key.

#include <string>

#include "console/browser/browser_backend.h"
#include "console/screen/text_console.h"

int main() {
  static BrowserBackend backend;
  static TextConsole console(backend);
  console.openConsole();
  for (int row = 1; row <= 16; ++row) {
    for (int column = 1; column <= 16; ++column) {
      const int blink = row > 8 ? 16 : 0;
      console.setColor(column - 1 + blink, (row - 1) % 8);
      console.locate(row, column);
      console.writeText(std::string(1, static_cast<char>((row - 1) * 16 + column - 1)));
    }
  }
  for (CursorShape shape = CursorShape::Underline;;) {
    console.locate(20, 10);
    console.readKey(shape);
    shape = shape == CursorShape::Underline ? CursorShape::HalfBlock : CursorShape::Underline;
  }
}
