#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The terminal's modes while the program runs. Every change made here has its undo in
// leave(), which runs once on every way out: registered at exit, called before the
// program stops for a suspend, and, in a form safe in a signal handler, on a fatal signal
// and on std::terminate.
namespace terminal_session {

// Takes hold of the terminal without writing to it: saves its modes, opens a non-blocking
// way to write to it, makes the signal pipe and routes the signals. The reason when any
// of it fails.
std::optional<std::string> prepare(int inputFd, int outputFd);
// Enters raw mode; `undoOutput` is written to the terminal when leaving. Gives how many
// bytes were typed before, when the terminal's line mode turned Enter into a line feed.
std::size_t begin(std::string undoOutput);
// Writes the undo output and puts the saved modes back. Does nothing when not in raw mode.
void leave();
// Leaves, stops where job control can continue the program (elsewhere the stop is
// dropped), and takes the terminal again as resume() does.
void suspend();
// After a stop: raw mode again. Modes found other than raw mode's are the user's, and
// those are the ones given back at the end.
void resume();

enum class Written { All, Signal, Blocked, Gone };
// Writes `rest` to the terminal, taking off what was written. Waits while the terminal
// takes nothing, never spinning: until it takes more (All in the end), a signal arrives
// when `watchSignals`, the deadline passes (Blocked), or the terminal is gone.
Written write(std::string_view& rest,
              std::optional<std::chrono::steady_clock::time_point> giveUpAt, bool watchSignals);
// How long the writes on the way out wait for a terminal that takes nothing.
constexpr std::chrono::milliseconds kGiveUpAfter{300};

// The read end of the signal pipe, for poll().
int signalFd();
// The next signal that arrived, or 0.
int takeSignal();

}  // namespace terminal_session
