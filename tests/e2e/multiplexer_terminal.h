#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vterm_grid.h"

// The program run inside a real terminal program that works without a display: a tmux
// server of its own, and optionally GNU screen (with the system's default settings) inside
// it. What tmux shows is read with capture-pane, cell by cell with colours and blink.
class MultiplexerTerminal {
 public:
  enum class Kind { Tmux, GnuScreenInTmux };

  MultiplexerTerminal(Kind kind, int rows, int columns);
  ~MultiplexerTerminal();
  MultiplexerTerminal(const MultiplexerTerminal&) = delete;
  MultiplexerTerminal& operator=(const MultiplexerTerminal&) = delete;

  // Types the bytes as keys.
  void send(const std::string& bytes);
  // Captures the window until `done` holds for the capture or the deadline passes.
  bool waitFor(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(15));
  // The last capture.
  ShownCell cell(int row, int column) const { return grid_->cell(row, column); }
  // The program's exit status once it has ended.
  std::optional<int> exitStatus() const;

  static bool available();

 private:
  void capture();
  std::string tmux(const std::string& arguments) const;

  int rows_;
  int columns_;
  std::string socket_;
  std::string screenSession_;
  std::string statusFile_;
  std::unique_ptr<VtermGrid> grid_;
};
