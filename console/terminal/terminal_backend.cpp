/*
 * Runs the console on a real terminal: screens go out as rendered bytes, while keys, signals and
 * deadlines come in through one poll loop, wait(). present() keeps a copy of the screen and
 * cursor, from which the display is redrawn after a resize, a suspend or a continue. Signals for
 * these and for a break are first noted as flags by takeSignals() and acted on at the top of the
 * wait loop; a termination signal ends the program at once.
 */
#include "console/terminal/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
  // A terminal that reports no size, or zeros, is taken to be 25 by 80.
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    return {size.ws_row, size.ws_col};
  return {kScreenRows, kScreenColumns};
}

// Time left until `until`, rounded up to whole milliseconds so that poll() does not wake
// just before it.
int millisecondsUntil(Instant until, Instant now) {
  if (until <= now) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  // The cap keeps the count within int; waking too soon does no harm, as wait() checks the
  // deadline again.
  return ms > 1000000000 ? 1000000000 : static_cast<int>(ms);
}

}  // namespace

// The decoder and renderer are built from traits_, so the class must declare it before them.
TerminalBackend::TerminalBackend(int inputFd, int outputFd)
    : input_(inputFd),
      output_(outputFd),
      traits_(detectTerminalTraits()),
      decoder_(singleByteCharacters(traits_)),
      renderer_(kScreenRows, kScreenColumns, traits_) {}

std::optional<std::string> TerminalBackend::prepare() {
  if (!traits_.cursorAddressing) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return "TERM is not set; set it to the name of this terminal";
    return "a terminal of type '" + std::string(term) + "' cannot place the cursor";
  }
  return terminal_session::prepare(input_, output_);
}

void TerminalBackend::start() {
  typedBeforeStart_ =
      terminal_session::begin(TerminalRenderer::undoSequence(traits_));
  blankTerminal();
}

void TerminalBackend::write(std::string_view bytes) {
  std::optional<std::chrono::steady_clock::time_point> giveUpAt;
  // Only writes made while ending have a time limit, set once so that retries after signals share
  // it.
  if (ending_) giveUpAt = std::chrono::steady_clock::now() + terminal_session::kGiveUpAfter;
  for (;;) {
    switch (terminal_session::write(bytes, giveUpAt, !ending_)) {
      case terminal_session::Written::All:
      case terminal_session::Written::Blocked:
        return;
      case terminal_session::Written::Signal:
        // A break, suspend or resize is only noted here; redrawing now would nest another write
        // inside this one.
        takeSignals();
        break;
      case terminal_session::Written::Gone:
        // The terminal is gone: nothing more can be shown, so end rather than go on.
        if (ending_) return;
        // finish() leads to end(), which may write again; ending_ is set by then, so that write
        // returns instead of ending twice.
        finish(1);
    }
  }
}

void TerminalBackend::blankTerminal() {
  WindowSize size = windowSize(output_);
  shownRows_ = size.rows;
  shownColumns_ = size.columns;
  tooSmall_ = size.rows < kMinimumRows || size.columns < kScreenColumns;
  write(tooSmall_ ? renderer_.tooSmallNotice(size.rows, size.columns)
                  : renderer_.reset(size.rows, size.columns));
}

void TerminalBackend::redrawAll() {
  blankTerminal();
  if (!tooSmall_) write(renderer_.render(shown_, cursor_));
}

void TerminalBackend::present(const ScreenModel& screen, const CursorView& cursor) {
  // The copy is taken even while the window is too small, so that redrawAll() can show it once the
  // window has grown.
  shown_ = screen;
  cursor_ = cursor;
  if (!tooSmall_) write(renderer_.render(shown_, cursor_));
}

void TerminalBackend::bell() { write("\a"); }

Instant TerminalBackend::now() {
  return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now().time_since_epoch());
}

void TerminalBackend::takeSignals() {
  while (int sig = terminal_session::takeSignal()) {
    switch (sig) {
      case SIGINT:  // stands for Ctrl+Break, which a terminal keyboard lacks
        breakTaken_ = true;
        break;
      case SIGTERM:
      case SIGHUP:
        // By shell convention the status is 128 plus the signal number: SIGTERM, 15, gives 143.
        if (!ending_) finish(128 + sig);
        break;
      case SIGTSTP:
        suspendTaken_ = true;
        break;
      case SIGCONT:
        continueTaken_ = true;
        break;
      case SIGWINCH:
        resizeTaken_ = true;
        break;
      default:
        break;
    }
  }
}

bool TerminalBackend::actOnSignals(std::vector<Key>& keys) {
  bool redraw = false;
  if (suspendTaken_) {
    terminal_session::suspend();
    redraw = true;
  } else if (continueTaken_) {
    terminal_session::resume();
    redraw = true;
  }
  // A resize to the size already shown changes nothing the program drew.
  if (resizeTaken_) {
    WindowSize size = windowSize(output_);
    redraw = redraw || size.rows != shownRows_ || size.columns != shownColumns_;
  }
  // Cleared before the redraw, whose writes may take new signals; clearing afterwards would lose
  // those.
  suspendTaken_ = continueTaken_ = resizeTaken_ = false;
  if (redraw) redrawAll();
  if (!breakTaken_) return false;
  breakTaken_ = false;
  discardInput();
  keys.push_back(Key::breakEntry());
  return true;
}

// `room` must be above zero: a read of no bytes returns 0, which counts here as the terminal being
// gone.
void TerminalBackend::readInput(std::size_t room, std::vector<Key>& keys) {
  char buffer[4096];
  ssize_t n = read(input_, buffer, std::min(sizeof buffer, room));
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // The terminal is gone: nothing more will come, so end rather than wait forever.
  if (n <= 0) finish(1);
  const auto length = static_cast<std::size_t>(n);
  // The line mode before the start turned Enter into a line feed.
  const std::size_t early = std::min(length, typedBeforeStart_);
  std::replace(buffer, buffer + early, '\n', '\r');
  // With 5 early bytes and a first read of 3, those 3 are converted and 2 are left for the next
  // read.
  typedBeforeStart_ -= early;
  decoder_.feed(std::string_view(buffer, length), now(), keys);
}

bool TerminalBackend::wait(std::optional<Instant> deadline, Watch watch, std::size_t room,
                           std::vector<Key>& keys) {
  const std::size_t first = keys.size();
  for (;;) {
    // A break ends every kind of wait, but only a Notice wait reports it as a key press.
    if (actOnSignals(keys)) return watch == Watch::Notice;
    Instant current = now();
    // An unfinished key sequence can wake the poll before the caller's deadline, so that the
    // decoder can settle it in time.
    std::optional<Instant> wake = deadline;
    if (auto pending = decoder_.deadline();
        watch != Watch::Nothing && pending && (!wake || *pending < *wake))
      wake = pending;
    const int timeout = wake ? millisecondsUntil(*wake, current) : -1;

    pollfd fds[2] = {{terminal_session::signalFd(), POLLIN, 0}, {input_, POLLIN, 0}};
    // Leaving the keyboard out of the set keeps unread keys from waking a plain sleep.
    const int ready = poll(fds, watch == Watch::Nothing ? 1 : 2, timeout);
    if (ready < 0 && errno != EINTR) finish(1);
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      // Signals go before keys, so that a break can discard the input typed ahead of it.
      takeSignals();
      continue;
    }
    // A hangup or error counts as input, so that the read in readInput() finds out and ends the
    // program.
    const bool input = watch != Watch::Nothing && ready > 0 &&
                       (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
    if (input && watch == Watch::Notice) return true;
    if (input) readInput(room, keys);
    current = now();
    // Only a deadline that passed with nothing to read ends what is pending.
    if (auto pending = decoder_.deadline(); !input && pending && *pending <= current)
      decoder_.expire(current, keys);
    if (watch == Watch::Read && keys.size() > first) return false;
    // Checked only after the poll, so a deadline already past still gets one pass with timeout 0.
    if (deadline && current >= *deadline) return false;
  }
}

void TerminalBackend::waitForInput(std::optional<Instant> deadline, std::size_t room,
                                   std::vector<Key>& keys) {
  wait(deadline, Watch::Read, room, keys);
}

bool TerminalBackend::waitForKeyPress(std::optional<Instant> deadline, std::vector<Key>& keys) {
  return wait(deadline, Watch::Notice, 0, keys);
}

void TerminalBackend::sleepUntil(Instant deadline, std::vector<Key>& keys) {
  wait(deadline, Watch::Nothing, 0, keys);
}

void TerminalBackend::discardInput() {
  // Dropping what waits unread is the whole point here, unlike at the end.
  tcflush(input_, TCIFLUSH);
  // The early bytes are flushed too, so later line feeds must not be converted in their place.
  typedBeforeStart_ = 0;
  // A fresh decoder forgets a half-received sequence, which would otherwise join up with the next
  // key.
  decoder_ = KeyDecoder(singleByteCharacters(traits_));
}

void TerminalBackend::end(int status) {
  // Set before the last write, so that it cannot wait without limit and a SIGTERM or SIGHUP taken
  // during it does not end the program again.
  ending_ = true;
  if (!tooSmall_) write(renderer_.placeCursor(cursor_));
  std::exit(status);
}
