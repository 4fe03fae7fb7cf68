/*
 * Looks at processes and terminal modes from outside and starts the program in ways the harness
 * does not. Process facts come from Linux's /proc, read afresh on each call, so a process may
 * vanish between two calls; the readers then give 0 instead of failing.
 */
#include "process_probe.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "terminal_harness.h"

namespace {

struct Stat {
  char state = 0;
  pid_t parent = 0;
  long ticks = 0;
};

std::optional<Stat> readStat(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The command name may hold blanks: the fields after it start past its ')'.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  Stat stat;
  std::string skip;
  long utime = 0, stime = 0;
  fields >> stat.state >> stat.parent;
  // State and parent are fields 3 and 4; skipping 5 to 13 leads to 14 and 15, the user and system
  // time in clock ticks.
  for (int field = 5; field <= 13; ++field) fields >> skip;
  fields >> utime >> stime;
  stat.ticks = utime + stime;
  return stat;
}

}  // namespace

// Finds the direct child of the test process with the highest process id, or nothing if it has
// none. A child that has ended but has not been waited for still counts.
std::optional<pid_t> programProcess() {
  std::optional<pid_t> newest;
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    // Entries that are not processes, such as "self", turn into 0 and are skipped.
    pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::optional<Stat> stat = readStat(pid);
    if (stat && stat->parent == getpid() && (!newest || pid > *newest)) newest = pid;
  }
  closedir(proc);
  return newest;
}

char processState(pid_t pid) {
  std::optional<Stat> stat = readStat(pid);
  return stat ? stat->state : 0;
}

// A result of 0 can mean a process that is gone as well as one that has hardly run.
long cpuTicks(pid_t pid) {
  std::optional<Stat> stat = readStat(pid);
  return stat ? stat->ticks : 0;
}

// Puts the four mode words and then each control character in hex, joined by colons, so that two
// states can be compared as text.
std::string sttyOf(const termios& modes) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%x:%x:%x:%x", modes.c_iflag, modes.c_oflag,
                modes.c_cflag, modes.c_lflag);
  std::string out = buffer;
  for (cc_t c : modes.c_cc) {
    std::snprintf(buffer, sizeof buffer, ":%x", c);
    out += buffer;
  }
  return out;
}

// The harness starts the launcher in the program's place, and the launcher finds the real program
// in LAUNCH_PROGRAM.
std::map<std::string, std::string> launchedAs(const std::string& mode, const std::string& flag) {
  return {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"},     {"SKORMANDUBELIZOR", LAUNCHER_PATH},
          {"LAUNCH_MODE", mode},      {"LAUNCH_FLAG", flag},   {"LAUNCH_PROGRAM", programPath()}};
}

// Only the path is quoted; the shell splits the arguments and acts on the redirections. Standard
// error is in the text only if they send it there.
ShellOutcome runProgramInShell(const std::string& arguments, const std::string& redirections) {
  std::string command = "'";
  command += programPath();
  command += "' ";
  command += arguments;
  command += " ";
  command += redirections;
  FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  int status = pclose(pipe);
  return {WEXITSTATUS(status), text};
}
