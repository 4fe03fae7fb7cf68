#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "console/screen/cp437.h"
#include "console/terminal/terminal_renderer.h"

namespace {

TerminalTraits xterm() {
  TerminalTraits traits;
  traits.repeat = true;
  return traits;
}

// A renderer on an 80x25 terminal, already blanked.
struct Fixture {
  explicit Fixture(TerminalTraits traits = xterm(), int rows = 25)
      : renderer(rows, 80, traits) {
    renderer.reset(rows, 80);
  }
  std::string draw(const CursorView& cursor = {}) { return renderer.render(screen, cursor); }
  TerminalRenderer renderer;
  ScreenModel screen;
};

TEST(TerminalRenderer, IdenticalScreenSendsNothing) {
  Fixture f;
  f.screen.setColor(1, 15);
  f.screen.clearScreen();
  f.screen.locate(3, 3);
  f.screen.writeText("banner");
  EXPECT_FALSE(f.draw().empty());
  EXPECT_EQ(f.draw(), "");
  // Cleared and drawn again the same: still nothing.
  f.screen.clearScreen();
  f.screen.locate(3, 3);
  f.screen.writeText("banner");
  EXPECT_EQ(f.draw(), "");
}

TEST(TerminalRenderer, RowsDrawnAfterAResetAreKnownThen) {
  // A screen too busy for an erase of the whole display is drawn row by row.
  Fixture f;
  for (int r = 1; r <= 25; ++r) {
    f.screen.setColor(r % 16, r % 8);
    f.screen.locate(r, 1);
    f.screen.writeText(std::string(80, static_cast<char>('A' + r)));
  }
  EXPECT_EQ(f.draw().find("\x1B[2J"), std::string::npos);
  EXPECT_EQ(f.draw(), "");
}

TEST(TerminalRenderer, OneChangedCellSendsThatCellOnly) {
  Fixture f;
  f.screen.setColor(2, 0);
  f.screen.clearScreen();
  f.draw();
  f.screen.locate(5, 10);
  f.screen.writeText("x");
  EXPECT_EQ(f.draw(), "\x1B[5;10Hx");
  f.screen.locate(5, 11);
  f.screen.writeText("y");
  EXPECT_EQ(f.draw(), "y") << "the cursor already stands there";
}

TEST(TerminalRenderer, ColourChangesOnlyWhatChanges) {
  Fixture f;
  f.screen.setColor(2, 0);
  f.screen.clearScreen();
  f.draw();
  f.screen.setColor(10, 0);
  f.screen.locate(1, 1);
  f.screen.writeText("a");
  EXPECT_EQ(f.draw(), "\x1B[92ma");
  f.screen.setColor(16, 15);
  f.screen.locate(1, 2);
  f.screen.writeText("b");
  EXPECT_EQ(f.draw(), "\x1B[30;47;5mb");
  f.screen.setColor(16, 7);
  f.screen.locate(1, 3);
  f.screen.writeText("c");
  EXPECT_EQ(f.draw(), "c");
}

TEST(TerminalRenderer, CursorHiddenAndShownBetweenTwoWaitsSendsNothing) {
  Fixture f;
  CursorView shown{true, CursorShape::Underline, 13, 35};
  f.draw(shown);
  CursorView hidden = shown;
  hidden.visible = false;
  // The editor hides the cursor while it handles a key and shows it again to wait:
  // only the states at the waits reach the terminal.
  EXPECT_EQ(f.draw(shown), "");
  EXPECT_EQ(f.draw(hidden), "\x1B[?25l");
  EXPECT_EQ(f.draw(hidden), "");
  CursorView insert = shown;
  insert.shape = CursorShape::HalfBlock;
  EXPECT_EQ(f.draw(insert), "\x1B[1 q\x1B[?25h");
}

TEST(TerminalRenderer, ScrolledWindowIsScrolledNotRedrawn) {
  Fixture f;
  f.screen.setColor(2, 0);
  f.screen.clearScreen();
  for (int r = 1; r <= 25; ++r) {
    f.screen.locate(r, 1);
    f.screen.writeText("row " + std::to_string(r) + " of the screen, long enough to cost");
  }
  f.draw();
  f.screen.locate(24, 1);
  f.screen.newLine();
  std::string out = f.draw();
  EXPECT_NE(out.find("\x1B[1;24r"), std::string::npos);
  EXPECT_LT(out.size(), 40u) << out;
  EXPECT_EQ(out.find("row"), std::string::npos);
}

TEST(TerminalRenderer, RepeatsGlyphRunsOnlyWhereTheTerminalCan) {
  for (bool repeat : {true, false}) {
    TerminalTraits traits;
    traits.repeat = repeat;
    Fixture f(traits);
    f.screen.locate(1, 1);
    f.screen.writeText(std::string(56, '\xB2'));
    std::string out = f.draw();
    EXPECT_EQ(out.find("\x1B[55b") != std::string::npos, repeat);
  }
}

// A terminal emulator fed with the renderer's output must show exactly the model, after
// any sequence of writes, clears and scrolls.
class Emulator {
 public:
  explicit Emulator(int rows) : vt_(vterm_new(rows, 80)), rows_(rows) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  ::testing::AssertionResult shows(const ScreenModel& model) const {
    constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int r = 1; r <= rows_; ++r) {
      for (int c = 1; c <= 80; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
        const ScreenCell& want = model.cell(r, c);
        char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        int bg = VTERM_COLOR_IS_INDEXED(&cell.bg) ? kAnsiToPc[cell.bg.indexed.idx & 7] : -1;
        int fgIndex = VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
        int fg = fgIndex < 0 ? -1 : (fgIndex & 8) + kAnsiToPc[fgIndex & 7];
        bool blank = cp437ToUnicode(want.code) == U' ';
        bool same = glyph == cp437ToUnicode(want.code) && bg == ((want.attribute >> 4) & 7) &&
                    (blank || (fg == (want.attribute & 15) &&
                               (cell.attrs.blink != 0) == ((want.attribute & 0x80) != 0)));
        if (!same)
          return ::testing::AssertionFailure() << "cell " << r << "," << c << " code "
                                               << int(want.code) << " shown U+" << std::hex
                                               << int(glyph);
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
};

TEST(TerminalRenderer, RandomEditsShowExactlyTheModel) {
  for (int rows : {25, 24}) {
    for (bool repeat : {true, false}) {
      TerminalTraits traits;
      traits.repeat = repeat;
      TerminalRenderer renderer(rows, 80, traits);
      Emulator emulator(rows);
      emulator.feed(renderer.reset(rows, 80));
      ScreenModel screen;
      std::mt19937 random(static_cast<std::mt19937::result_type>(1234 + rows + repeat));
      const int colours[][2] = {{2, 0}, {1, 15}, {10, 0}, {16, 15}, {7, 0}, {14, 4}};
      for (int step = 0; step < 3000; ++step) {
        int action = static_cast<int>(random() % 10);
        const int* pair = colours[random() % 6];
        screen.setColor(pair[0], pair[1]);
        if (action == 0) {
          screen.clearScreen();
        } else if (action == 1) {
          screen.locate(24, 1);
          screen.newLine();
        } else {
          screen.locate(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 80));
          std::string text;
          int length = static_cast<int>(random() % 90);
          char fill = static_cast<char>(random() % 256);
          for (int i = 0; i < length; ++i)
            text += random() % 3 == 0 ? fill : static_cast<char>(random() % 256);
          screen.writeText(text);
        }
        CursorView cursor{random() % 2 == 0, CursorShape::Underline, screen.row(),
                          std::min(screen.column(), 80)};
        std::string out = renderer.render(screen, cursor);
        emulator.feed(out);
        ASSERT_TRUE(emulator.shows(screen)) << testing::PrintToString(out) << "rows " << rows << " repeat " << repeat
                                            << " step " << step;
      }
    }
  }
}

}  // namespace
