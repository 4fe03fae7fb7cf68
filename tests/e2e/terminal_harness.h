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
  bool pump(std::chrono::steady_clock::time_point until);

  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> status_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int bells_ = 0;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  std::string output_;
  termios modesAtStart_{};
};

// The program's binary, built beside the tests.
std::string programPath();

std::u32string utf32(const std::string& utf8);
