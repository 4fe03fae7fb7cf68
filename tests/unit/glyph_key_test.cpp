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

TEST_F(GlyphKeyTest, TypedAheadItJoinsTheGroupLikeAnyCharacter) {
  type(std::string(250, '1'));
  for (int i = 0; i < 10; ++i) backend.scriptKey(Key::glyph(3), i == 0 ? std::chrono::seconds(1) : Instant::zero());
  backend.scriptKey(Key::character(keycode::Enter), std::chrono::seconds(1));
  console.locate(13, 35);
  EXPECT_EQ(LineEditor(console).editLine(), std::string(250, '1')) << "the group of ten refused whole";
  EXPECT_EQ(backend.bells().size(), 1u);
}

TEST_F(GlyphKeyTest, HandledOneByOneItIsTypedToo) {
  console.locate(13, 35);
  LineEditor editor(console);
  EXPECT_FALSE(editor.handleKey(Key::glyph(keycode::Enter)));
  EXPECT_FALSE(editor.handleKey(Key::glyph(18)));  // the code of Ctrl+R, Ins
  EXPECT_EQ(editor.line(), "\x0D\x12");
  EXPECT_FALSE(editor.insertMode());
}

}  // namespace
