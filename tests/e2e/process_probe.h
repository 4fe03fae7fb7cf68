#pragma once

#include <sys/types.h>
#include <termios.h>

#include <map>
#include <optional>
#include <string>

// What the tests read about the program's process from /proc, and how they start it
// through the launcher.

// The newest child of this test process, once it runs.
std::optional<pid_t> programProcess();
// Its state letter (R, S, T, Z...), 0 when it is gone.
char processState(pid_t pid);
// User and system CPU time so far, in clock ticks.
long cpuTicks(pid_t pid);
// The terminal modes as stty -g prints them, to compare whole.
std::string sttyOf(const termios& modes);
// The harness environment that starts the program through the launcher in `mode`.
std::map<std::string, std::string> launchedAs(const std::string& mode,
                                              const std::string& flag = std::string());

// The program run by the shell with `arguments`, then `redirections`: its exit status and
// what it printed to the pipe.
struct ShellOutcome {
  int status;
  std::string out;
};
ShellOutcome runProgramInShell(const std::string& arguments, const std::string& redirections);
