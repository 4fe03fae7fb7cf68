#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/screen/console_backend.h"
#include "console/keyboard/key_decoder.h"
#include "console/terminal/terminal_renderer.h"

// The text console on a Unix terminal: raw keys through termios, output in ECMA-48/xterm
// sequences. The 80x25 screen sits at the top left of a larger window; a window smaller
// than 80x24 gets a notice instead until it grows.
class TerminalBackend : public ConsoleBackend {
 public:
  TerminalBackend(int inputFd, int outputFd);

  // Takes hold of the terminal's modes and the signals, before anything is written; the
  // reason when it cannot.
  std::optional<std::string> prepare();

  void start() override;
  void present(const ScreenModel& screen, const CursorView& cursor) override;
  void bell() override;
  Instant now() override;
  void waitForInput(std::optional<Instant> deadline, std::size_t room,
                    std::vector<Key>& keys) override;
  bool waitForKeyPress(std::optional<Instant> deadline, std::vector<Key>& keys) override;
  void sleepUntil(Instant deadline, std::vector<Key>& keys) override;
  void discardInput() override;

 protected:
  void end(int status) override;

 private:
  // What a wait does with the keyboard: reads keys, notices a press without reading it,
  // or leaves it alone.
  enum class Watch { Read, Notice, Nothing };
  // Waits for the deadline, the signals and, as `watch` says, the keyboard; true when it
  // noticed a key press.
  bool wait(std::optional<Instant> deadline, Watch watch, std::size_t room, std::vector<Key>& keys);
  // Takes the signals from the pipe; the ones that end the program end it at once, the
  // rest wait for actOnSignals().
  void takeSignals();
  // Acts on the signals taken, each kind once however often it came; true after a break.
  bool actOnSignals(std::vector<Key>& keys);
  void readInput(std::size_t room, std::vector<Key>& keys);
  // Blanks the terminal, or shows the notice when the window is too small.
  void blankTerminal();
  // Blanks the terminal and draws the whole screen again, after a resize or a suspend.
  void redrawAll();
  void write(std::string_view bytes);

  int input_;
  int output_;
  TerminalTraits traits_;
  KeyDecoder decoder_;
  TerminalRenderer renderer_;
  ScreenModel shown_;
  CursorView cursor_;
  bool tooSmall_ = false;
  int shownRows_ = 0;
  int shownColumns_ = 0;
  // Bytes still to read that came through the line mode before the start.
  std::size_t typedBeforeStart_ = 0;
  bool breakTaken_ = false;
  bool suspendTaken_ = false;
  bool continueTaken_ = false;
  bool resizeTaken_ = false;
  bool ending_ = false;
};
