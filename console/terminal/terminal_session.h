#pragma once

#include <string>

// The terminal's modes while the program runs. Every change made here has its undo in
// leave(), which runs once on every way out: registered at exit, and called before the
// program stops itself for a suspend.
namespace terminal_session {

// Saves the terminal's modes, routes the signals the program acts on into a pipe, and
// enters raw mode. `undoOutput` is written to the terminal when leaving.
void begin(int inputFd, int outputFd, std::string undoOutput);
// Raw mode: no echo, no line editing, no signal keys, no flow control, no output processing.
void enterRawMode();
// Writes the undo output and puts the saved modes back. Does nothing when not in raw mode.
void leave();

// Writes all of `text` to the terminal, going on after interruptions.
void writeAll(int fd, const std::string& text);

// The read end of the signal pipe, for poll().
int signalFd();
// The next signal that arrived, or 0.
int takeSignal();

}  // namespace terminal_session
