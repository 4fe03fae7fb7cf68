#include "console/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

using Clock = std::chrono::steady_clock;

int gInput = -1;
int gOutput = -1;
termios gSaved{};
termios gRawModes{};
volatile std::sig_atomic_t gRaw = 0;
std::string gUndo;
int gPipe[2] = {-1, -1};

// Acted on in the program's loop, through the pipe.
constexpr int kRoutedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGCONT, SIGWINCH, SIGTSTP};
// Every other signal whose default action ends the process (SIGKILL and SIGSTOP cannot be
// caught): the handler puts the terminal back and lets the signal end the process.
constexpr int kFatalSignals[] = {
    SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGUSR1, SIGUSR2, SIGPIPE,
    SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS, SIGPOLL, SIGPWR, SIGSTKFLT,
};

void onSignal(int sig) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(sig);
  ssize_t ignored = ::write(gPipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

// The undo in one write, without waiting: safe in a signal handler.
void undoAtOnce() {
  if (!gRaw) return;
  ssize_t ignored = ::write(gOutput, gUndo.data(), gUndo.size());
  (void)ignored;
  // A dying program cannot wait for a stalled line to drain.
  tcsetattr(gInput, TCSANOW, &gSaved);
  gRaw = 0;
}

void onFatalSignal(int sig) {
  undoAtOnce();
  std::signal(sig, SIG_DFL);
  raise(sig);
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Raw mode: no echo, no line editing, no signal keys, no flow control, no output processing.
void enterRawMode() {
  termios raw = gSaved;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Draining lets what was written in the old modes go out in them; input is never flushed.
  tcsetattr(gInput, TCSADRAIN, &raw);
  tcgetattr(gInput, &gRawModes);
  gRaw = 1;
}

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool signalWaiting() {
  pollfd fd{gPipe[0], POLLIN, 0};
  return poll(&fd, 1, 0) > 0;
}

}  // namespace

namespace terminal_session {

std::optional<std::string> prepare(int inputFd, int outputFd) {
  gInput = inputFd;
  if (tcgetattr(gInput, &gSaved) != 0) return failure("cannot read the terminal's modes");
  // A description of the program's own, so that it can be non-blocking without changing
  // the one it shares with the shell. Where the terminal cannot be opened again (after
  // su, say), the shared one serves: a signal still cuts its blocking writes short.
  const char* name = ttyname(outputFd);
  gOutput = name == nullptr ? -1 : open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (gOutput < 0) gOutput = outputFd;
  if (pipe(gPipe) != 0) return failure("cannot make the signal pipe");
  for (int fd : gPipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  // No SA_RESTART: a signal cuts a blocking write short, so that it is acted on.
  struct sigaction routed {};
  routed.sa_handler = onSignal;
  sigemptyset(&routed.sa_mask);
  for (int sig : kRoutedSignals)
    if (sigaction(sig, &routed, nullptr) != 0) return failure("cannot handle signals");
  struct sigaction fatal {};
  fatal.sa_handler = onFatalSignal;
  sigfillset(&fatal.sa_mask);
  fatal.sa_flags = static_cast<int>(SA_RESETHAND);
  for (int sig : kFatalSignals)
    if (sigaction(sig, &fatal, nullptr) != 0) return failure("cannot handle signals");
  return std::nullopt;
}

std::size_t begin(std::string undoOutput) {
  gUndo = std::move(undoOutput);
  std::atexit(leave);
  std::set_terminate([] {
    undoAtOnce();
    std::abort();
  });
  enterRawMode();
  int typed = 0;
  if ((gSaved.c_iflag & ICRNL) && ioctl(gInput, FIONREAD, &typed) == 0 && typed > 0)
    return static_cast<std::size_t>(typed);
  return 0;
}

void leave() {
  if (!gRaw) return;
  std::string_view rest = gUndo;
  write(rest, Clock::now() + kGiveUpAfter, false);
  tcsetattr(gInput, TCSADRAIN, &gSaved);
  gRaw = 0;
}

void suspend() {
  leave();
  struct sigaction routed {};
  sigaction(SIGTSTP, nullptr, &routed);
  std::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &routed, nullptr);
  resume();
}

void resume() {
  termios found{};
  if (tcgetattr(gInput, &found) == 0 && !(gRaw && sameModes(found, gRawModes))) gSaved = found;
  enterRawMode();
}

Written write(std::string_view& rest, std::optional<Clock::time_point> giveUpAt,
              bool watchSignals) {
  while (!rest.empty()) {
    const ssize_t n = ::write(gOutput, rest.data(), rest.size());
    if (n > 0) {
      rest.remove_prefix(static_cast<std::size_t>(n));
      if (!rest.empty() && watchSignals && signalWaiting()) return Written::Signal;
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (watchSignals && signalWaiting()) return Written::Signal;
      continue;
    }
    if (n == 0 || errno != EAGAIN) return Written::Gone;
    int timeout = -1;
    if (giveUpAt) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*giveUpAt - Clock::now());
      if (left.count() <= 0) return Written::Blocked;
      timeout = static_cast<int>(left.count());
    }
    pollfd fds[2] = {{gOutput, POLLOUT, 0}, {gPipe[0], POLLIN, 0}};
    const int ready = poll(fds, watchSignals ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) return Written::Gone;
    if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return Written::Gone;
    if (ready > 0 && watchSignals && (fds[1].revents & POLLIN)) return Written::Signal;
  }
  return Written::All;
}

int signalFd() { return gPipe[0]; }

int takeSignal() {
  unsigned char byte = 0;
  if (read(gPipe[0], &byte, 1) == 1) return byte;
  return 0;
}

}  // namespace terminal_session
