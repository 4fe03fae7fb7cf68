#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

// One cell as a terminal emulator shows it, with its colours read back as PC colour numbers.
struct ShownCell {
  char32_t glyph = ' ';
  int foreground = -1;  // -1: the terminal's default colour
  int background = -1;
  bool blink = false;
  bool foregroundRgb = false;  // the colour came as RGB, not as a palette index
  bool backgroundRgb = false;
};

// The program under test on a pseudo-terminal, its output fed into a real terminal
// emulator (libvterm) whose screen the tests read.
class TerminalHarness {
 public:
  struct Options {
    int rows = 25;
    int columns = 80;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment = {{"TERM", "xterm-256color"},
                                                      {"LANG", "C.UTF-8"}};
    bool utf8 = true;  // the emulator reads UTF-8; off: every byte is one character
  };

  explicit TerminalHarness(Options options);
  TerminalHarness() : TerminalHarness(Options{}) {}
  ~TerminalHarness();

  void send(const std::string& bytes);
  // Feeds bytes to the emulator as if something else had written to the terminal.
  void scribble(const std::string& bytes);
  void resize(int rows, int columns);
  void signal(int sig);

  // Reads output until `done` holds or the deadline passes; false on the deadline.
  bool waitFor(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool waitForText(int row, int column, const std::u32string& text,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Waits for the program to end and gives its exit status (128 + n for a signal n).
  std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(15));
  // The same, typing `key` again every tenth of a second until the program ends.
  std::optional<int> waitForExitTyping(const std::string& key,
                                       std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Whether the program has written all it will until its next key or timer: it sleeps,
  // nothing more comes for a moment, and all it wrote has been shown.
  bool settled();

  ShownCell cell(int row, int column) const;
  std::u32string rowText(int row, int firstColumn = 1, int lastColumn = 80) const;
  int bells() const { return bells_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }
  int cursorRow() const;
  int cursorColumn() const;
  const std::string& output() const { return output_; }
  // The terminal's modes, as the program's side of the pseudo-terminal has them now.
  termios modes() const;
  termios modesAtStart() const { return modesAtStart_; }

  static int onBell(void* user);
  static int onProperty(int prop, const void* value, void* user);

 private:
  // Reads what the program wrote, waiting until `until` at most; false when nothing came.
  bool pump(std::chrono::steady_clock::time_point until);
  // Hands the bytes read to the emulator a slice at a time until `done` holds after one;
  // the rest stays for later.
  bool feed(const std::function<bool()>& done);

  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> status_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int bells_ = 0;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  std::string pending_;  // read from the program, not yet shown to the emulator
  std::string output_;   // everything shown to the emulator
  termios modesAtStart_{};
};

// The program's binary, built beside the tests.
std::string programPath();

std::u32string utf32(const std::string& utf8);

// One control sequence (ESC [ ...) of the program's output: "?25" and "h" for ESC[?25h,
// "0" and " q" for ESC[0 q.
struct ControlSequence {
  std::string parameters;
  std::string final;  // intermediate bytes and the final byte
};

// The last control sequence in `output` that `matches` accepts: for a kind of sequence,
// the one whose setting the terminal is left with.
std::optional<ControlSequence> lastControlSequence(
    const std::string& output, const std::function<bool(const ControlSequence&)>& matches);
