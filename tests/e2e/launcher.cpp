// Starts the program the way a test needs, in place of the program itself (the harness
// runs whatever SKORMANDUBELIZOR names). LAUNCH_PROGRAM names the program, LAUNCH_MODE:
//   nonblocking  its standard output left non-blocking, as a careless parent leaves it;
//   after-flag   only once the file LAUNCH_FLAG exists, so that keys are typed before it;
//   then-read    as a child, then what the terminal still holds is read back like a shell
//                would, and printed as "got [...]".
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

[[noreturn]] void runProgram(const char* program) {
  execl(program, program, static_cast<char*>(nullptr));
  std::perror("launcher: exec");
  _exit(127);
}

void waitForFlag(const char* path) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (access(path, F_OK) != 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

int runThenRead(const char* program) {
  pid_t child = fork();
  if (child == 0) runProgram(program);
  int status = 0;
  waitpid(child, &status, 0);
  std::string got;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got.size() < 3 && std::chrono::steady_clock::now() < until) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) continue;
    char buffer[256];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i)
      if (buffer[i] != '\n' && buffer[i] != '\r') got += buffer[i];
  }
  std::printf("got [%s]\n", got.c_str());
  std::fflush(stdout);
  // Stays until the test has read it.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  return 0;
}

}  // namespace

int main() {
  const char* program = std::getenv("LAUNCH_PROGRAM");
  const std::string mode = std::getenv("LAUNCH_MODE") ? std::getenv("LAUNCH_MODE") : "";
  if (program == nullptr) return 126;
  if (mode == "nonblocking") fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
  if (mode == "after-flag" && std::getenv("LAUNCH_FLAG")) waitForFlag(std::getenv("LAUNCH_FLAG"));
  if (mode == "then-read") return runThenRead(program);
  runProgram(program);
}
