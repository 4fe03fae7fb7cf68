#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/screen/screen_model.h"
#include "exact_screen.h"
#include "headless_oracle.h"
#include "multiplexer_terminal.h"
#include "terminal_harness.h"
#include "vterm_grid.h"

namespace {

// The screens of a whole pass, each after the keys typed since the one before.
struct Step {
  const char* screen;
  std::string keys;
  StopAt stop;
  bool ends = false;  // the keys end the program: typed again until it has ended
};
const std::vector<Step> kPass = {
    {"entry", "", StopAt::KeyWait},
    {"error notice", "0\r", StopAt::KeyWait},
    {"amount", " 1234.56\r", StopAt::Pause},
    {"breakdown", "", StopAt::KeyWait},
    {"farewell", "\x1B", StopAt::Pause},
    {"after the end", "", StopAt::KeyWait},
};
const std::vector<Step> kBreak = {
    {"entry", "", StopAt::KeyWait},
    {"break", "12\x03", StopAt::KeyWait},
    // The key that ends the program counts only after a short delay: typed until it ends.
    // Backspace, because one that arrives after the terminal is back in line mode is not
    // echoed there (nothing to erase), where a letter would show on the final screen.
    {"after the end", "\x7f", StopAt::KeyWait, true},
};

// Answers that are not numbers until the text window scrolls.
const std::vector<Step> kScroll = {
    {"entry", "", StopAt::KeyWait},
    {"text window scrolled", "a\ra\ra\ra\ra\ra\ra\r", StopAt::KeyWait},
    {"scrolled further", "a\ra\r", StopAt::KeyWait},
};

struct Size {
  int rows;
  int columns;
};
constexpr Size kSizes[] = {{25, 80}, {24, 80}, {40, 120}};

std::string name(const char* terminal, Size size, const char* screen) {
  return std::string(terminal) + " " + std::to_string(size.columns) + "x" +
         std::to_string(size.rows) + ", " + screen;
}

ShownCell defaultBlank(int, int) { return ShownCell{}; }

bool endsProgram(const std::vector<Step>& steps) {
  return steps.back().screen == std::string("after the end");
}

// One line per screen, for the record of what was compared.
void report(const std::string& what, int differing) {
  std::printf("[   CELLS  ] %s: %d cells differ\n", what.c_str(), differing);
}

void runInMultiplexers(const std::vector<Step>& steps) {
  ASSERT_TRUE(MultiplexerTerminal::available()) << "tmux and screen are installed by scripts/test.sh";
  struct Run {
    const char* terminal;
    Size size;
    std::unique_ptr<MultiplexerTerminal> window;
  };
  // All at once, so that their pauses overlap.
  std::vector<Run> runs;
  for (Size size : kSizes) {
    runs.push_back({"tmux", size, std::make_unique<MultiplexerTerminal>(
                                      MultiplexerTerminal::Kind::Tmux, size.rows, size.columns)});
    runs.push_back({"GNU screen in tmux", size,
                    std::make_unique<MultiplexerTerminal>(
                        MultiplexerTerminal::Kind::GnuScreenInTmux, size.rows, size.columns)});
  }
  std::string typed;
  for (const Step& step : steps) {
    typed += step.keys;
    for (Run& run : runs) {
      run.window->send(step.keys);
      if (step.ends)
        run.window->waitFor([&] {
          if (run.window->exitStatus()) return true;
          run.window->send(step.keys);
          return false;
        });
    }
    const ScreenModel expected = screenAfterKeys(typed, step.stop);
    for (Run& run : runs) {
      const std::string what = name(run.terminal, run.size, step.screen);
      SCOPED_TRACE(what);
      MultiplexerTerminal& window = *run.window;
      const CellReader shown = [&](int r, int c) { return window.cell(r, c); };
      const int rows = std::min(run.size.rows, kScreenRows);
      window.waitFor([&] { return cellsDiffering(shown, expected, rows) == 0; });
      report(what, cellsDiffering(shown, expected, rows));
      EXPECT_TRUE(showsExactly(shown, expected, rows));
      EXPECT_TRUE(sameOutsideTheScreen(shown, defaultBlank, run.size.rows, run.size.columns));
    }
  }
  if (!endsProgram(steps)) return;
  for (Run& run : runs) {
    SCOPED_TRACE(name(run.terminal, run.size, "exit"));
    run.window->waitFor([&] { return run.window->exitStatus().has_value(); });
    EXPECT_EQ(run.window->exitStatus(), 0);
  }
}

TEST(TerminalMatrix, WholePassInTmuxAndGnuScreen) { runInMultiplexers(kPass); }

TEST(TerminalMatrix, BreakInTmuxAndGnuScreen) { runInMultiplexers(kBreak); }

TEST(TerminalMatrix, ScrollInTmuxAndGnuScreen) { runInMultiplexers(kScroll); }

// Marks in every cell beside and below the 80x25, written as if by another program, with
// the cursor and colours given back.
std::string marksOutside(Size size) {
  std::string out = "\x1B" "7\x1B[31;44m";
  for (int r = 1; r <= size.rows; ++r) {
    const int first = r > kScreenRows ? 1 : kScreenColumns + 1;
    if (first > size.columns) continue;
    out += "\x1B[" + std::to_string(r) + ";" + std::to_string(first) + "H";
    out += std::string(static_cast<std::size_t>(size.columns - first + 1), '#');
  }
  return out + "\x1B" "8";
}

// libvterm as it is (erases in the current background, like xterm, VTE, rxvt-unicode, st,
// kitty, foot, alacritty and the Linux console), fed the bytes the program sends under
// TERM of entries with background-colour erase; and the bytes for an entry without it
// (GNU screen's) also into a screen whose erases leave the default colours.
void runInLibvterm(const std::vector<Step>& steps) {
  struct Run {
    const char* terminal;
    Size size;
    bool backgroundErase;
    std::unique_ptr<TerminalHarness> harness;
    // The same bytes on the tests' own screen, whose erases leave the colours only (as
    // xterm's do; libvterm's keep blink too) or, without background-colour erase, the
    // default colours.
    std::unique_ptr<VtermGrid> ownScreen;
    std::size_t fed = 0;
    std::unique_ptr<VtermGrid> before;      // the marks outside, as written
  };
  std::vector<Run> runs;
  // xterm's entry offers REP, rxvt-unicode's does not: its blanks are erased or written.
  struct Entry {
    const char* terminal;
    const char* term;
    bool backgroundErase;
  };
  const Entry entries[] = {
      {"libvterm, TERM=xterm-256color", "xterm-256color", true},
      {"libvterm, TERM=rxvt-unicode-256color", "rxvt-unicode-256color", true},
      {"libvterm without background-colour erase, TERM=screen-256color", "screen-256color", false},
  };
  for (Size size : kSizes) {
    for (const Entry& entry : entries) {
      TerminalHarness::Options options;
      options.rows = size.rows;
      options.columns = size.columns;
      options.environment["TERM"] = entry.term;
      Run run{entry.terminal, size, entry.backgroundErase, std::make_unique<TerminalHarness>(options),
              nullptr, 0, nullptr};
      run.ownScreen = std::make_unique<VtermGrid>(size.rows, size.columns, entry.backgroundErase);
      runs.push_back(std::move(run));
    }
  }
  std::string typed;
  for (const Step& step : steps) {
    typed += step.keys;
    for (Run& run : runs) {
      if (step.ends) {
        EXPECT_EQ(run.harness->waitForExitTyping(step.keys), 0);
      } else {
        run.harness->send(step.keys);
      }
    }
    const ScreenModel expected = screenAfterKeys(typed, step.stop);
    for (Run& run : runs) {
      const std::string what = name(run.terminal, run.size, step.screen);
      SCOPED_TRACE(what);
      TerminalHarness& terminal = *run.harness;
      const CellReader shown = [&](int r, int c) { return terminal.cell(r, c); };
      const int rows = std::min(run.size.rows, kScreenRows);
      terminal.waitFor([&] { return cellsDiffering(shown, expected, rows) == 0; });
      if (&step == &steps.back() && endsProgram(steps)) terminal.waitForExit();
      report(what, cellsDiffering(shown, expected, rows));
      EXPECT_TRUE(showsExactly(shown, expected, rows));
      if (run.ownScreen) {
        run.ownScreen->feed(std::string_view(terminal.output()).substr(run.fed));
        run.fed = terminal.output().size();
        const CellReader plain = [&](int r, int c) { return run.ownScreen->cell(r, c); };
        const char* erases = run.backgroundErase ? ", erases without blink" : ", erases in the default colours";
        report(what + erases, cellsDiffering(plain, expected, rows));
        EXPECT_TRUE(showsExactly(plain, expected, rows)) << erases;
      }
      if (run.size.columns <= kScreenColumns && run.size.rows <= kScreenRows) continue;
      if (!run.before) {
        const std::string marks = marksOutside(run.size);
        terminal.scribble(marks);
        if (run.ownScreen) run.ownScreen->feed(marks);
        run.before = std::make_unique<VtermGrid>(run.size.rows, run.size.columns, true);
        run.before->feed(marks);
      }
      const CellReader marked = [&](int r, int c) { return run.before->cell(r, c); };
      EXPECT_TRUE(sameOutsideTheScreen(shown, marked, run.size.rows, run.size.columns));
    }
  }
  if (!endsProgram(steps)) return;
  for (Run& run : runs) EXPECT_EQ(run.harness->waitForExit(), 0);
}

TEST(TerminalMatrix, WholePassInLibvtermWithAndWithoutBackgroundErase) { runInLibvterm(kPass); }

TEST(TerminalMatrix, BreakInLibvtermWithAndWithoutBackgroundErase) { runInLibvterm(kBreak); }

TEST(TerminalMatrix, ScrollInLibvtermWithAndWithoutBackgroundErase) { runInLibvterm(kScroll); }

}  // namespace
