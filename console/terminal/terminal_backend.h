#pragma once

#include <optional>
#include <string>

#include "console/screen/console_backend.h"
#include "console/keyboard/key_decoder.h"
#include "console/terminal/terminal_renderer.h"

// The text console on a Unix terminal: raw keys through termios, output in ECMA-48/xterm
// sequences. The 80x25 screen sits at the top left of a larger window; a window smaller
// than 80x24 gets a notice instead until it grows.
class TerminalBackend : public ConsoleBackend {
 public:
  TerminalBackend(int inputFd, int outputFd);

  void start() override;
  void present(const ScreenModel& screen, const CursorView& cursor) override;
  void bell() override;
  Instant now() override;
  void waitForInput(std::optional<Instant> deadline, std::vector<Key>& keys) override;

 protected:
  void end(int status) override;

 private:
  void handleSignal(int sig, std::vector<Key>& keys);
  void readInput(std::vector<Key>& keys);
  // Blanks the terminal, or shows the notice when the window is too small.
  void blankTerminal();
  // Blanks the terminal and draws the whole screen again, after a resize or a suspend.
  void redrawAll();
  void write(const std::string& bytes);

  int input_;
  int output_;
  TerminalTraits traits_;
  KeyDecoder decoder_;
  TerminalRenderer renderer_;
  ScreenModel shown_;
  CursorView cursor_;
  bool tooSmall_ = false;
};
