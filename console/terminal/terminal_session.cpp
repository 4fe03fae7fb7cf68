#include "console/terminal/terminal_session.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

int gInput = -1;
int gOutput = -1;
termios gSaved{};
bool gRaw = false;
std::string gUndo;
int gPipe[2] = {-1, -1};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGCONT, SIGWINCH, SIGTSTP};

void onSignal(int sig) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(sig);
  ssize_t ignored = write(gPipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

}  // namespace

namespace terminal_session {

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void begin(int inputFd, int outputFd, std::string undoOutput) {
  gInput = inputFd;
  gOutput = outputFd;
  gUndo = std::move(undoOutput);
  tcgetattr(gInput, &gSaved);
  if (pipe(gPipe) == 0) {
    for (int fd : gPipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaction(sig, &action, nullptr);
  std::atexit(leave);
  enterRawMode();
}

void enterRawMode() {
  termios raw = gSaved;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(gInput, TCSADRAIN, &raw);
  gRaw = true;
}

void leave() {
  if (!gRaw) return;
  writeAll(gOutput, gUndo);
  tcsetattr(gInput, TCSADRAIN, &gSaved);
  gRaw = false;
}

int signalFd() { return gPipe[0]; }

int takeSignal() {
  unsigned char byte = 0;
  if (read(gPipe[0], &byte, 1) == 1) return byte;
  return 0;
}

}  // namespace terminal_session
