/*
 * Checks how the program learns what a terminal can do: first the reading of compiled terminfo
 * entries, compared with what infocmp prints for the same names, then the traits derived from such
 * an entry and from environment variables. The second part changes the environment of the whole
 * process, so each case sets up its own variables and removes them before the next one starts.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "console/terminal/terminal_traits.h"
#include "console/terminal/terminfo.h"
#include "infocmp.h"

namespace {

// The entries people's terminals use, GNU screen's plain one, and one that cannot place
// the cursor.
constexpr const char* kEntries[] = {
    "xterm-256color", "screen-256color", "tmux-256color", "rxvt-unicode-256color", "st-256color",
    "linux", "vte-256color", "foot", "alacritty", "kitty", "screen", "dumb",
};

TEST(Terminfo, TheCompiledEntryAgreesWithInfocmp) {
  for (const char* name : kEntries) {
    SCOPED_TRACE(name);
    // An empty result means that infocmp or the entry is not there; stopping here keeps the
    // comparisons below from passing or failing for that reason.
    const auto caps = capabilities(name);
    ASSERT_FALSE(caps.empty()) << "infocmp and the entry are installed by scripts/test.sh";
    const std::optional<TerminfoEntry> entry = findTerminfo(name);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->backColorErase, caps.count("bce") == 1);
    EXPECT_EQ(entry->cursorAddressing, caps.count("cup") == 1);
    // A capability that the entry lacks must come out as an empty string, which the renderer can
    // send without effect.
    EXPECT_EQ(entry->keypadTransmit, caps.count("smkx") ? caps.at("smkx") : "");
    EXPECT_EQ(entry->keypadLocal, caps.count("rmkx") ? caps.at("rmkx") : "");
  }
}

TEST(Terminfo, WhatIsNotAnEntryGivesNothing) {
  EXPECT_FALSE(findTerminfo("no-such-terminal-here"));
  EXPECT_FALSE(findTerminfo("../x/xterm")) << "a name is never a path";
  EXPECT_FALSE(findTerminfo(""));
  EXPECT_FALSE(parseTerminfo(""));
  // The length is given because the data contains zero bytes, where a string built from the
  // literal alone would end.
  EXPECT_FALSE(parseTerminfo(std::string("\x1E\x02\x10\x00\x00\x00\x00\x00\x00\x00\xFF\x7F", 12)))
      << "a string table beyond the end";
  // These 12 bytes are as many as in the case before, so it is the content and not the length that
  // differs.
  EXPECT_FALSE(parseTerminfo(std::string(12, 'x'))) << "no magic number";
}

// Gives one case a known environment for as long as the object lives. The constructor first
// removes all six variables, so settings of the terminal that runs the tests cannot leak in.
// Earlier values are not put back, and two objects must not overlap, as they share the process
// environment.
class Environment {
 public:
  explicit Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const char* name : {"TERM", "STY", "TMUX", "COLORTERM", "TERMINFO", "TERMINFO_DIRS"})
      unsetenv(name);
    for (const auto& [name, value] : values) setenv(name, value, 1);
  }
  ~Environment() {
    // Only the variables that the cases set are removed; the other three are still unset from the
    // constructor.
    for (const char* name : {"TERM", "STY", "TMUX"}) unsetenv(name);
  }
};

TEST(TerminalTraits, WhatTheTerminalIsTaken) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<const char*, const char*>> environment;
    bool cursorAddressing, backgroundErase, cursorColor;
    const char* keypadTransmit;
  };
  // An unknown name is taken to be a capable terminal without keypad sequences, but an unset or
  // empty TERM counts as unable to place the cursor. Inside GNU screen and tmux background erase
  // is off, and GNU screen also loses the cursor colour, even without an entry for its name.
  const Case cases[] = {
      {"xterm", {{"TERM", "xterm-256color"}}, true, true, true, "\x1B[?1h\x1B="},
      // st sends ESC[4h for Ins and ESC[P for Del outside keypad-transmit mode.
      {"st", {{"TERM", "st-256color"}}, true, true, true, "\x1B[?1h\x1B="},
      {"rxvt-unicode", {{"TERM", "rxvt-unicode-256color"}}, true, true, true, "\x1B="},
      {"GNU screen", {{"TERM", "screen"}, {"STY", "1.pts-0.host"}}, true, false, false, "\x1B[?1h\x1B="},
      {"tmux", {{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true, false, true,
       "\x1B[?1h\x1B="},
      {"Linux console", {{"TERM", "linux"}}, true, true, false, ""},
      {"an entry not installed", {{"TERM", "no-such-terminal-here"}}, true, true, true, ""},
      {"GNU screen without an entry", {{"TERM", "screen.no-such-terminal"}, {"STY", "1.x"}}, true,
       false, false, ""},
      {"dumb", {{"TERM", "dumb"}}, false, false, true, ""},
      {"TERM unset", {}, false, true, true, ""},
      {"TERM empty", {{"TERM", ""}}, false, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The object lasts until the end of the loop pass, so the traits have to be detected while it
    // is still in place.
    Environment environment(c.environment);
    const TerminalTraits traits = detectTerminalTraits();
    EXPECT_EQ(traits.cursorAddressing, c.cursorAddressing);
    // Without cursor placement the background erase value is not compared, so the table's entry
    // for it has no effect in those rows.
    if (c.cursorAddressing) {
      EXPECT_EQ(traits.backgroundErase, c.backgroundErase);
    }
    EXPECT_EQ(traits.cursorColor, c.cursorColor);
    EXPECT_EQ(traits.keypadTransmit, c.keypadTransmit);
  }
}

}  // namespace
