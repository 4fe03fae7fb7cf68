#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "console/screen/screen_model.h"
#include "headless_oracle.h"
#include "screen_expectations.h"
#include "terminal_harness.h"

namespace {

using Environment = std::map<std::string, std::string>;

// Keys typed one after another and the screen each leads to; between them they show every
// colour pair of the program: the breakdown (green, light green, blue on light grey), the
// error notice, and the farewell's blinking black on light grey.
struct Step {
  const char* screen;
  std::string keys;
  StopAt stop;
};
const Step kSteps[] = {
    {"entry", "", StopAt::KeyWait},
    {"breakdown", "1234.56\r", StopAt::KeyWait},
    {"error notice", " 0\r", StopAt::KeyWait},
    {"farewell", "\x1B", StopAt::Pause},
};

using Snapshot = std::vector<ShownCell>;

Snapshot snapshot(const TerminalHarness& terminal) {
  Snapshot cells;
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) cells.push_back(terminal.cell(r, c));
  return cells;
}

// Glyph and PC colours of every cell, blanks' foregrounds included.
::testing::AssertionResult sameCells(const Snapshot& a, const Snapshot& b) {
  std::ostringstream faults;
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    bool same = a[i].glyph == b[i].glyph && a[i].foreground == b[i].foreground &&
                a[i].background == b[i].background && a[i].blink == b[i].blink;
    if (!same && ++count <= 8)
      faults << "\n  (" << i / kScreenColumns + 1 << "," << i % kScreenColumns + 1 << "): fg "
             << a[i].foreground << "/" << b[i].foreground << " bg " << a[i].background << "/"
             << b[i].background;
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:" << faults.str();
}

// Whether every colour on the screen came as RGB (true) or every one as a palette index.
::testing::AssertionResult coloursAllGivenAs(const TerminalHarness& terminal, bool rgb) {
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      ShownCell cell = terminal.cell(r, c);
      if (cell.foregroundRgb != rgb || cell.backgroundRgb != rgb)
        return ::testing::AssertionFailure()
               << "(" << r << "," << c << ") has " << (rgb ? "a palette index" : "an RGB colour");
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TerminalFit, SameScreenInSixteenAndTwentyFourBitColour) {
  struct Mode {
    const char* name;
    Environment environment;
    bool rgb;
  };
  const Mode modes[] = {
      {"16 colours", {}, false},
      {"COLORTERM=truecolor", {{"COLORTERM", "truecolor"}}, true},
      {"COLORTERM=24bit", {{"COLORTERM", "24bit"}}, true},
      {"COLORTERM of a terminal without 24-bit colour", {{"COLORTERM", "rxvt-xpm"}}, false},
      // Both are reached with COLORTERM left from the terminal outside; neither shows RGB
      // colours as given.
      {"GNU screen", {{"COLORTERM", "truecolor"}, {"TERM", "screen"}, {"STY", "1.tty"}}, false},
      {"Linux console", {{"COLORTERM", "truecolor"}, {"TERM", "linux"}}, false},
  };
  // All run at once, so that their pauses overlap.
  std::vector<std::unique_ptr<TerminalHarness>> terminals;
  for (const Mode& mode : modes) {
    TerminalHarness::Options options;
    for (const auto& [name, value] : mode.environment) options.environment[name] = value;
    terminals.push_back(std::make_unique<TerminalHarness>(options));
  }
  std::string typed;
  for (const Step& step : kSteps) {
    typed += step.keys;
    for (auto& terminal : terminals) terminal->send(step.keys);
    const ScreenModel expected = screenAfterKeys(typed, step.stop);
    std::vector<Snapshot> shown;
    for (std::size_t m = 0; m < terminals.size(); ++m) {
      TerminalHarness& terminal = *terminals[m];
      SCOPED_TRACE(std::string(modes[m].name) + ", " + step.screen);
      // The cells are compared below, blanks' foregrounds too: the whole screen must be drawn.
      terminal.waitFor([&] { return showsScreen(terminal, expected) && terminal.settled(); });
      ASSERT_TRUE(showsScreen(terminal, expected));
      EXPECT_TRUE(coloursAllGivenAs(terminal, modes[m].rgb));
      shown.push_back(snapshot(terminal));
    }
    for (std::size_t m = 1; m < shown.size(); ++m)
      EXPECT_TRUE(sameCells(shown[0], shown[m])) << modes[m].name << ", " << step.screen;
  }
  for (auto& terminal : terminals) EXPECT_EQ(terminal->waitForExit(), 0);
}

// A locale of the single-byte Czech character set, built for this test alone.
class Latin2Locale {
 public:
  Latin2Locale() {
    char pattern[] = "/tmp/skorm_locale_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    directory_ = pattern;
    std::string command = "localedef -i cs_CZ -f ISO-8859-2 '" + directory_ + "/" + kName +
                          "' >/dev/null 2>&1";
    built_ = std::system(command.c_str()) == 0;
  }
  ~Latin2Locale() {
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }
  bool built() const { return built_; }
  Environment environment() const { return {{"LOCPATH", directory_}, {"LANG", kName}}; }

 private:
  static constexpr const char* kName = "cs_CZ.ISO-8859-2";
  std::string directory_;
  bool built_ = false;
};

TerminalHarness::Options asciiTerminal(const Environment& locale) {
  TerminalHarness::Options options;
  options.environment = {{"TERM", "xterm-256color"}};
  options.environment.insert(locale.begin(), locale.end());
  options.utf8 = false;
  return options;
}

TEST(TerminalFit, AsciiLocaleKeepsTheLayout) {
  TerminalHarness terminal(asciiTerminal({{"LANG", "C"}, {"LC_ALL", "C"}}));
  std::string typed;
  for (const Step& step : kSteps) {
    typed += step.keys;
    SCOPED_TRACE(step.screen);
    terminal.send(step.keys);
    const ScreenModel expected = screenAfterKeys(typed, step.stop);
    ASSERT_TRUE(showsScreenSoon(terminal, expected, kScreenRows, GlyphSet::AsciiStandIns));
  }
  EXPECT_EQ(terminal.waitForExit(), 0);
  // Bytes of ASCII take one column each in any terminal, whatever it makes of the rest.
  for (char byte : terminal.output())
    ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "only ASCII reaches the terminal";
}

TEST(TerminalFit, TypedCharactersAreReadInTheLocalesCharacterSet) {
  Latin2Locale latin2;
  ASSERT_TRUE(latin2.built()) << "localedef needs the locales package";
  struct Case {
    const char* name;
    Environment locale;
    std::string typed;
    std::string codes;  // the code page 437 codes the entry line must get
  };
  const Case cases[] = {
      // ASCII has no characters above 0x7F: such bytes, UTF-8 or not, are dropped.
      {"C", {{"LANG", "C"}, {"LC_ALL", "C"}}, "\xE9\xC3\xA9" "5", "5"},
      // a-acute and sharp s; c-caron is not in the code page.
      {"ISO-8859-2", latin2.environment(), "\xE1\xDF\xE8" "5", "\xA0\xE1" "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalHarness terminal(asciiTerminal(c.locale));
    ASSERT_TRUE(terminal.waitForText(13, 18, U"Zadejte castku ? "));
    terminal.send(c.typed);
    ASSERT_TRUE(terminal.waitForText(13, 34 + static_cast<int>(c.codes.size()), U"5"));
    EXPECT_TRUE(
        showsScreenSoon(terminal, screenAfterKeys(c.codes), kScreenRows, GlyphSet::AsciiStandIns));
    const int typingColumn = 35 + static_cast<int>(c.codes.size());
    EXPECT_TRUE(terminal.waitFor(
        [&] { return terminal.cursorVisible() && terminal.cursorColumn() == typingColumn; }))
        << "cursor in column " << terminal.cursorColumn();
  }
}

}  // namespace
