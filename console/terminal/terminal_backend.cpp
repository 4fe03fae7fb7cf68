#include "console/terminal/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/terminal/terminal_session.h"

namespace {

constexpr int kMinimumRows = 24;

struct WindowSize {
  int rows;
  int columns;
};

WindowSize windowSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    return {size.ws_row, size.ws_col};
  return {kScreenRows, kScreenColumns};
}

// Time left until `until`, rounded up to whole milliseconds so that poll() does not wake
// just before it.
int millisecondsUntil(Instant until, Instant now) {
  if (until <= now) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  return ms > 1000000000 ? 1000000000 : static_cast<int>(ms);
}

}  // namespace

TerminalBackend::TerminalBackend(int inputFd, int outputFd)
    : input_(inputFd),
      output_(outputFd),
      traits_(detectTerminalTraits()),
      decoder_(singleByteCharacters(traits_)),
      renderer_(kScreenRows, kScreenColumns, traits_) {}

void TerminalBackend::start() {
  terminal_session::begin(input_, output_, TerminalRenderer::undoSequence(traits_));
  blankTerminal();
}

void TerminalBackend::write(const std::string& bytes) { terminal_session::writeAll(output_, bytes); }

void TerminalBackend::blankTerminal() {
  WindowSize size = windowSize(output_);
  tooSmall_ = size.rows < kMinimumRows || size.columns < kScreenColumns;
  write(tooSmall_ ? renderer_.tooSmallNotice(size.rows, size.columns)
                  : renderer_.reset(size.rows, size.columns));
}

void TerminalBackend::redrawAll() {
  blankTerminal();
  if (!tooSmall_) write(renderer_.render(shown_, cursor_));
}

void TerminalBackend::present(const ScreenModel& screen, const CursorView& cursor) {
  shown_ = screen;
  cursor_ = cursor;
  if (!tooSmall_) write(renderer_.render(shown_, cursor_));
}

void TerminalBackend::bell() { write("\a"); }

Instant TerminalBackend::now() {
  return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now().time_since_epoch());
}

void TerminalBackend::handleSignal(int sig, std::vector<Key>& keys) {
  switch (sig) {
    case SIGINT:  // stands for Ctrl+Break, which a terminal keyboard lacks
      keys.push_back(Key::breakEntry());
      break;
    case SIGTERM:
    case SIGHUP:
      finish(128 + sig);
    case SIGTSTP:
      terminal_session::leave();
      raise(SIGSTOP);
      break;
    case SIGCONT:
      terminal_session::enterRawMode();
      redrawAll();
      break;
    case SIGWINCH:
      redrawAll();
      break;
    default:
      break;
  }
}

void TerminalBackend::readInput(std::vector<Key>& keys) {
  char buffer[4096];
  ssize_t n = read(input_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // The terminal is gone: nothing more will come, so end rather than wait forever.
  if (n <= 0) finish(1);
  decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), now(), keys);
}

void TerminalBackend::waitForInput(std::optional<Instant> deadline, std::vector<Key>& keys) {
  for (;;) {
    Instant current = now();
    std::optional<Instant> wake = deadline;
    if (auto pending = decoder_.deadline(); pending && (!wake || *pending < *wake)) wake = pending;
    int timeout = wake ? millisecondsUntil(*wake, current) : -1;

    pollfd fds[2] = {{input_, POLLIN, 0}, {terminal_session::signalFd(), POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) finish(1);
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      while (int sig = terminal_session::takeSignal()) handleSignal(sig, keys);
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) readInput(keys);
    current = now();
    if (auto pending = decoder_.deadline(); pending && *pending <= current)
      decoder_.expire(current, keys);
    if (!keys.empty() || (deadline && current >= *deadline)) return;
  }
}

void TerminalBackend::end(int status) {
  if (!tooSmall_) write(renderer_.placeCursor(cursor_));
  std::exit(status);
}
