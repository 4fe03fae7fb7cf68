#include <gtest/gtest.h>

#include "console/entry/line_editor.h"
#include "headless_fixture.h"

namespace {

using GlyphKeyTest = HeadlessConsole;

// A printable character whose code is a control code is typed like any other character:
// it acts as none of the keys that share its code.
TEST_F(GlyphKeyTest, IsTypedAndNeverActsAsTheControlKey) {
  const std::string codes = {'1', '\x03', '\x0D', '\x1B', '\x15', '\x08', '\x14', '\x7F'};
  for (char c : codes) press(Key::glyph(static_cast<std::uint8_t>(c)));
  press(Key::character(keycode::Enter));
  console.locate(13, 35);
  EXPECT_EQ(LineEditor(console).editLine(), codes);
  EXPECT_EQ(text(13, 35, 8), codes);
  EXPECT_FALSE(console.keyLabels());
  EXPECT_TRUE(backend.bells().empty());
}

}  // namespace
