#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "headless_oracle.h"
#include "process_probe.h"
#include "program_steps.h"
#include "screen_expectations.h"
#include "terminal_harness.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The terminal as the program found it: modes, a visible cursor, and at the end of what it
// sent, the colours reset after the last colour set, and the cursor shape given back.
void expectTerminalGivenBack(const TerminalHarness& terminal, std::size_t outputBefore) {
  EXPECT_EQ(sttyOf(terminal.modes()), sttyOf(terminal.modesAtStart()));
  EXPECT_TRUE(terminal.cursorVisible());
  const std::string tail = terminal.output().substr(outputBefore);
  const std::size_t reset = tail.rfind("\x1B[0m");
  ASSERT_NE(reset, std::string::npos) << "colours reset";
  const std::size_t colour = tail.rfind("\x1B[3");
  EXPECT_TRUE(colour == std::string::npos || colour < reset) << "no colour after the reset";
  EXPECT_NE(tail.find("\x1B[0 q", reset), std::string::npos) << "cursor shape given back";
}

bool anyRowHas(const TerminalHarness& terminal, const std::u32string& text) {
  for (int row = 1; row <= 25; ++row)
    if (terminal.rowText(row).find(text) != std::u32string::npos) return true;
  return false;
}

TEST(Robustness, EveryFatalSignalGivesTheTerminalBack) {
  const int signals[] = {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV,
                         SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                         SIGPROF, SIGSYS};
  struct Case {
    int sig;
    bool inTheKeyWait;  // after the error notice, in its colours; else while typing
  };
  std::vector<Case> cases;
  for (int sig : signals) cases.push_back({sig, false});
  cases.push_back({SIGQUIT, true});
  for (const auto& [sig, inTheKeyWait] : cases) {
    SCOPED_TRACE(testing::Message() << strsignal(sig) << (inTheKeyWait ? " in the key wait" : ""));
    TerminalHarness terminal;
    waitForEntry(terminal);
    terminal.send(inTheKeyWait ? "0\r" : "12");
    if (inTheKeyWait) {
      waitForContinuePrompt(terminal);
    } else {
      ASSERT_TRUE(terminal.waitForText(13, 35, U"12"));
    }
    const std::size_t before = terminal.output().size();
    terminal.signal(sig);
    EXPECT_EQ(terminal.waitForExit(), 128 + sig) << "the signal still ends it";
    expectTerminalGivenBack(terminal, before);
  }
}

// The terminal reads nothing: however its output was left by the parent, the program
// waits without using the processor and still obeys SIGTERM at once.
TEST(Robustness, BlockedOutputCostsNoProcessorAndSigtermStillEndsIt) {
  for (const char* mode : {"blocking", "nonblocking"}) {
    SCOPED_TRACE(mode);
    TerminalHarness::Options options;
    options.environment = launchedAs(mode);
    TerminalHarness terminal(options);
    waitForEntry(terminal);
    std::optional<pid_t> pid = programProcess();
    ASSERT_TRUE(pid);
    // Resizes make it draw whole screens into the pseudo-terminal nobody reads now.
    // Far more than the pseudo-terminal holds: each full redraw is over a kilobyte.
    for (int i = 1; i <= 400; ++i) {
      terminal.resize(25, 80 + i % 100);
      std::this_thread::sleep_for(milliseconds(2));
    }
    std::this_thread::sleep_for(milliseconds(200));
    const long ticksBefore = cpuTicks(*pid);
    std::this_thread::sleep_for(milliseconds(1000));
    EXPECT_LE(cpuTicks(*pid) - ticksBefore, 2) << "CPU ticks in a second of blocked output";
    EXPECT_NE(processState(*pid), 'Z') << "still blocked, not ended";
    const auto sent = Clock::now();
    terminal.signal(SIGTERM);
    while (processState(*pid) != 'Z' && Clock::now() - sent < milliseconds(1500))
      std::this_thread::sleep_for(milliseconds(5));
    EXPECT_LT(Clock::now() - sent, milliseconds(1000)) << "SIGTERM obeyed while blocked";
    std::printf("%s: %ld CPU ticks in 1 s of blocked output, ended %lld ms after SIGTERM\n",
                mode, cpuTicks(*pid) - ticksBefore,
                static_cast<long long>(
                    std::chrono::duration_cast<milliseconds>(Clock::now() - sent).count()));
    EXPECT_EQ(terminal.waitForExit(), 128 + SIGTERM);
    EXPECT_EQ(sttyOf(terminal.modes()), sttyOf(terminal.modesAtStart()));
  }
}

// Keys that flood in, each of them refused or beeping, then Ctrl+C: the break comes soon.
TEST(Robustness, AfterAFloodCtrlCBreaksWithinTwoSeconds) {
  struct Flood {
    const char* what;
    std::string bytes;
  };
  std::string digits;
  while (digits.size() < (1u << 20)) digits += "0123456789";
  std::string ups, titles;
  for (int i = 0; i < 5000; ++i) ups += "\x1B[A";
  while (titles.size() < (1u << 16)) titles += "\x1B]2;a window title\x07";
  const Flood floods[] = {
      {"1 MiB pasted", digits},
      {"5000 x Up", ups},
      {"10 000 NULs", std::string(10000, '\0')},
      {"64 KiB of OSC strings", titles},
  };
  for (const Flood& flood : floods) {
    SCOPED_TRACE(flood.what);
    TerminalHarness terminal;
    waitForEntry(terminal);
    terminal.send(flood.bytes);
    const auto sent = Clock::now();
    terminal.send("\x03");
    EXPECT_TRUE(terminal.waitFor([&] { return anyRowHas(terminal, U"*Break*"); },
                                 std::chrono::seconds(2)))
        << "no break within 2 s";
    std::printf("%s: *Break* %lld ms after Ctrl+C, %d bells\n", flood.what,
                static_cast<long long>(
                    std::chrono::duration_cast<milliseconds>(Clock::now() - sent).count()),
                terminal.bells());
  }
}

// Printable characters whose code page 437 code is a control code are typed as their
// glyphs and refused by the number syntax, never taken for Ctrl+C, Enter, Esc, Ctrl+U,
// Backspace or Ctrl+T.
TEST(Robustness, TypedCharactersAreNeverCommands) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  terminal.send("1♥♪←§◘¶");
  ASSERT_TRUE(terminal.waitForText(13, 35, U"1♥♪←§◘¶"));
  EXPECT_EQ(terminal.rowText(25), std::u32string(80, U' ')) << "no key labels";
  terminal.send("\r");
  ASSERT_TRUE(terminal.waitForText(14, 1, U"Redo from start"));
  waitForEntry(terminal, 15, 1);
}

// An arrow key whose bytes a slow link holds apart is still the arrow key.
TEST(Robustness, AnArrowKeySplitByASlowLinkIsStillTheArrow) {
  struct Split {
    const char* what;
    std::vector<std::pair<milliseconds, std::string>> parts;
  };
  const Split splits[] = {
      {"at once", {{milliseconds(0), "\x1B[D"}}},
      {"60 ms between its bytes", {{milliseconds(0), "\x1B"}, {milliseconds(60), "["}, {milliseconds(60), "D"}}},
      {"200 ms after ESC [", {{milliseconds(0), "\x1B["}, {milliseconds(200), "D"}}},
  };
  for (const Split& split : splits) {
    SCOPED_TRACE(split.what);
    TerminalHarness terminal;
    waitForEntry(terminal);
    terminal.send("123");
    ASSERT_TRUE(terminal.waitForText(13, 35, U"123"));
    for (const auto& [gap, bytes] : split.parts) {
      std::this_thread::sleep_for(gap);  // the gap is the input, not a wait for the program
      terminal.send(bytes);
    }
    EXPECT_TRUE(terminal.waitFor([&] { return terminal.cursorVisible() && terminal.cursorColumn() == 37; }))
        << "cursor " << terminal.cursorColumn();
    EXPECT_EQ(terminal.rowText(13, 35, 40), U"123   ");
  }
}

// Under setsid no shell can continue a stopped program: SIGTSTP must not stop it.
TEST(Robustness, SuspendWithoutJobControlDoesNotHang) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  std::optional<pid_t> pid = programProcess();
  ASSERT_TRUE(pid);
  const std::size_t before = terminal.output().size();
  terminal.signal(SIGTSTP);
  ASSERT_TRUE(terminal.waitFor([&] {
    return terminal.output().find("\x1B[0 q", before) != std::string::npos;
  })) << "the terminal given back first";
  terminal.send("5");
  ASSERT_TRUE(terminal.waitForText(13, 35, U"5")) << "still running and in raw mode";
  EXPECT_NE(processState(*pid), 'T');
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys("5")));
}

// Modes the user set while the program was stopped are the ones it gives back.
TEST(Robustness, ModesChangedWhileStoppedAreGivenBack) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  std::optional<pid_t> pid = programProcess();
  ASSERT_TRUE(pid);
  terminal.signal(SIGSTOP);
  ASSERT_TRUE(terminal.waitFor([&] { return processState(*pid) == 'T'; }));
  // As the shell does when it takes the terminal back, and the user then changes a mode.
  termios user = terminal.modesAtStart();
  user.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
  const std::string slave = "/proc/" + std::to_string(*pid) + "/fd/0";
  int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  tcsetattr(fd, TCSANOW, &user);
  close(fd);
  terminal.signal(SIGCONT);
  terminal.send("\x03");
  ASSERT_TRUE(terminal.waitForText(14, 1, U"Hit any key to return to system"));
  EXPECT_EQ(terminal.waitForExitTyping("k"), 0);
  EXPECT_EQ(sttyOf(terminal.modes()), sttyOf(user));
}

// However many resize signals come, a redraw happens only when the size changed.
TEST(Robustness, ABurstOfResizeSignalsCostsBoundedOutput) {
  TerminalHarness terminal;
  waitForEntry(terminal);
  std::optional<pid_t> pid = programProcess();
  ASSERT_TRUE(pid);
  const std::size_t before = terminal.output().size();
  for (int i = 0; i < 5000; ++i) kill(*pid, SIGWINCH);
  terminal.send("7");
  ASSERT_TRUE(terminal.waitForText(13, 35, U"7"));
  terminal.waitFor([] { return false; }, milliseconds(300));
  const std::size_t burst = terminal.output().size() - before;
  EXPECT_LT(burst, 64u) << "bytes after 5000 SIGWINCH without a resize";
  terminal.resize(25, 81);
  for (int i = 0; i < 5000; ++i) kill(*pid, SIGWINCH);
  terminal.resize(25, 80);
  terminal.waitFor([] { return false; }, milliseconds(500));
  EXPECT_TRUE(showsScreen(terminal, screenAfterKeys("7")));
  std::printf("5000 SIGWINCH: %zu bytes; two resizes in 5000 more: %zu bytes\n", burst,
              terminal.output().size() - before - burst);
  EXPECT_LT(terminal.output().size() - before - burst, 8000u);
}

// The key that ends the farewell pause and what is typed after it are the shell's.
TEST(Robustness, KeysAfterTheLastPauseReachTheShell) {
  TerminalHarness::Options options;
  options.environment = launchedAs("then-read");
  TerminalHarness terminal(options);
  waitForEntry(terminal);
  goToTheFarewell(terminal);
  terminal.send("abc");
  EXPECT_TRUE(terminal.waitFor([&] { return anyRowHas(terminal, U"got [abc]"); }));
}

// An amount and Enter typed before the program starts, while the terminal was still in
// line mode (which turns Enter into a line feed), are taken as typed.
TEST(Robustness, AnAmountTypedBeforeTheStartIsTaken) {
  const std::string flag = std::filesystem::temp_directory_path() /
                           ("skorm_start_" + std::to_string(getpid()));
  std::filesystem::remove(flag);
  TerminalHarness::Options options;
  options.environment = launchedAs("after-flag", flag);
  TerminalHarness terminal(options);
  terminal.send("42\r");
  ASSERT_TRUE(terminal.waitForText(1, 1, U"42"));  // echoed by the line mode
  std::fclose(std::fopen(flag.c_str(), "w"));
  const ScreenModel breakdown = screenAfterKeys("42\r");
  EXPECT_TRUE(terminal.waitFor([&] { return showsScreen(terminal, breakdown); }));
  std::filesystem::remove(flag);
}

// A screen drawn just before the program acts on a key that was already waiting is still
// sent, though the key replaces it at once.
TEST(Robustness, EveryDrawnScreenReachesTheTerminal) {
  struct Case {
    const char* what;
    std::string first, typedAhead;
    std::string sent;  // what the replaced screen sends
    int bells;         // before the next pass
  };
  const Case cases[] = {
      {"Space during the amount screen's pause: the breakdown table", "5\r", " ", "\xE2\x95\x90", 0},
      {"0, Enter and Space at once: the error notice", "", "0\r ", "CHYBA", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalHarness terminal;
    waitForEntry(terminal);
    if (!c.first.empty()) {
      terminal.send(c.first);
      ASSERT_TRUE(terminal.waitForText(13, 19, U"Zadana castka:"));
    }
    const std::size_t before = terminal.output().size();
    terminal.send(c.typedAhead);
    const ScreenModel nextPass = screenAfterKeys(c.first + c.typedAhead);
    ASSERT_TRUE(terminal.waitFor(
        [&] { return terminal.bells() == c.bells && showsScreen(terminal, nextPass); }));
    EXPECT_NE(terminal.output().find(c.sent, before), std::string::npos);
  }
}

// Any key press ends a pause at once, also one the decoder then drops and an Esc whose
// timeout has not passed: here the farewell's five seconds.
TEST(Robustness, AnyKeyPressEndsAPauseAtOnce) {
  struct Press {
    const char* what;
    std::string bytes;
  };
  const Press presses[] = {
      {"Alt+comma", "\x1B,"},      {"Ctrl+Tab", "\x1B[9;5u"}, {"Alt+Enter", "\x1B\r"},
      {"Alt+Backspace", "\x1B\x7F"}, {"a lone Esc", "\x1B"},
  };
  for (const Press& press : presses) {
    SCOPED_TRACE(press.what);
    TerminalHarness terminal;
    waitForEntry(terminal);
    goToTheFarewell(terminal);
    const auto sent = Clock::now();
    terminal.send(press.bytes);
    EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(2)), 0);
    // The end still clears, beeps one tone and gives the terminal back.
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - sent);
    EXPECT_LT(took, milliseconds(600));
    std::printf("%s: the farewell ended %lld ms after it\n", press.what,
                static_cast<long long>(took.count()));
  }
}

TEST(Robustness, OutputThatCannotBeWrittenIsAFailure) {
  for (const char* argument : {"--help", "--version"}) {
    ShellOutcome printed = runProgramInShell(argument, "2>&1 >/dev/full");
    EXPECT_EQ(printed.status, 1) << argument;
    EXPECT_NE(printed.out.find("cannot write"), std::string::npos) << argument;
  }
}

TEST(Robustness, AWrongArgumentIsEchoedWithItsControlBytesEscaped) {
  ShellOutcome printed =
      runProgramInShell("\"$(printf '\\033[31mred\\tx')\"", "2>&1 >/dev/null");
  EXPECT_EQ(printed.status, 2);
  EXPECT_NE(printed.out.find("unknown argument '\\x1B[31mred\\x09x'"), std::string::npos)
      << printed.out;
  EXPECT_EQ(printed.out.find('\x1B'), std::string::npos);
}

}  // namespace
