/*
 * Starts the program in a child process on a pseudo-terminal and plays its output into a libvterm
 * screen. Bytes travel in two stages: `pump` reads them from the master side into `pending_`, and
 * `feed` moves them on to the emulator and `output_`, one slice at a time. The wait functions
 * alternate the two until a condition, an exit or a deadline, so the screen advances only while a
 * test waits. Rows and columns are counted from 1 on the outside and from 0 in libvterm.
 */
#include "terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// ANSI colour index to PC colour number: the two orders differ.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC text palette, for colours a terminal was given as RGB.
constexpr unsigned char kPcPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

// The default test comes first because libvterm marks a default colour with a flag beside its RGB
// or index value. Index 1 gives 4 and index 9 gives 8 + 4 = 12; RGB AA 55 00 gives 6. An index
// from 16 up gives 116 or more and an RGB value outside the palette 200, so neither can equal a PC
// colour.
int pcColour(const VTermColor& colour, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour))
    return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    int index = colour.indexed.idx;
    if (index < 8) return kAnsiToPc[index];
    if (index < 16) return 8 + kAnsiToPc[index - 8];
    return 100 + index;  // not a colour the program uses
  }
  for (int pc = 0; pc < 16; ++pc) {
    if (colour.rgb.red == kPcPalette[pc][0] && colour.rgb.green == kPcPalette[pc][1] &&
        colour.rgb.blue == kPcPalette[pc][2])
      return pc;
  }
  return 200;
}

int settermprop(VTermProp prop, VTermValue* value, void* user) {
  return TerminalHarness::onProperty(static_cast<int>(prop), value, user);
}

int bell(void* user) { return TerminalHarness::onBell(user); }

// The entries go by position; libvterm skips the null ones. It keeps the pointer, so the table
// must outlive every emulator.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, settermprop, bell, nullptr, nullptr, nullptr,
};

}  // namespace

std::string programPath() {
  const char* path = std::getenv("SKORMANDUBELIZOR");
  return path != nullptr ? path : PROGRAM_PATH;
}

std::u32string utf32(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits: C3 A9 has
    // one extra byte, C3 & 1F = 3, and 3 << 6 | 29 makes U+00E9. The input must be complete, valid
    // UTF-8, as the following bytes are read unchecked.
    std::size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t value = extra == 0 ? c : c & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k)
      value = (value << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    out += value;
    i += 1 + extra;
  }
  return out;
}

std::optional<ControlSequence> lastControlSequence(
    const std::string& output, const std::function<bool(const ControlSequence&)>& matches) {
  std::optional<ControlSequence> last;
  for (std::size_t at = output.find("\x1B["); at != std::string::npos;
       at = output.find("\x1B[", at + 1)) {
    std::size_t end = at + 2;
    while (end < output.size() && output[end] >= 0x30 && output[end] <= 0x3F) ++end;
    std::size_t finalStart = end;
    while (end < output.size() && output[end] >= 0x20 && output[end] <= 0x2F) ++end;
    // The output ends inside this sequence, so it has no final byte yet and is not offered to
    // `matches`.
    if (end >= output.size()) break;
    ControlSequence sequence{output.substr(at + 2, finalStart - at - 2),
                             output.substr(finalStart, end + 1 - finalStart)};
    if (matches(sequence)) last = sequence;
  }
  return last;
}

int TerminalHarness::onBell(void* user) {
  ++static_cast<TerminalHarness*>(user)->bells_;
  return 1;
}

int TerminalHarness::onProperty(int prop, const void* value, void* user) {
  auto* self = static_cast<TerminalHarness*>(user);
  const auto* v = static_cast<const VTermValue*>(value);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = v->boolean;
  if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = v->number;
  return 1;
}

TerminalHarness::TerminalHarness(Options options) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  // Taken before the fork, while the program cannot yet have changed the modes.
  tcgetattr(slave, &modesAtStart_);
  child_ = fork();
  if (child_ == 0) {
    close(master_);
    setsid();
    // Only a session leader without a controlling terminal can take one, hence `setsid` first.
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    clearenv();
    setenv("PATH", "/usr/bin:/bin", 1);
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    std::string path = programPath();
    std::vector<char*> argv{path.data()};
    for (auto& argument : options.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only when `execv` fails; the test then sees exit status 127. `_exit` keeps the child
    // from flushing stdio buffers copied from the test process.
    _exit(127);
  }
  // With this end still open here, reading the master would never report that the program's side
  // is closed.
  close(slave);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  vterm_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vterm_, options.utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vterm_);
  // The callbacks get `this` back as their user pointer, so the harness must stay at its address.
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

TerminalHarness::~TerminalHarness() {
  // Once `status_` is set the child has been reaped and its number may belong to another process,
  // so it must not be signalled.
  if (!status_ && child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (vterm_ != nullptr) vterm_free(vterm_);
}

void TerminalHarness::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN) {
      return;  // the program has gone
    } else {
      // The terminal's input is full. Reading output meanwhile lets a program that is itself
      // blocked on writing go on to read its keys; what comes stays in `pending_` for the next
      // wait.
      pump(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
    }
  }
}

// Goes past `pending_` and `output_`, so `output()` still holds the program's own bytes alone.
void TerminalHarness::scribble(const std::string& bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void TerminalHarness::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The emulator is resized first, as the ioctl sends SIGWINCH and the program may redraw for the
  // new size at once.
  vterm_set_size(vterm_, rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void TerminalHarness::signal(int sig) { kill(child_, sig); }

bool TerminalHarness::pump(std::chrono::steady_clock::time_point until) {
  auto now = std::chrono::steady_clock::now();
  // Rounded up, so that a remainder below a millisecond still sleeps instead of polling with
  // timeout 0. A time already past just takes what is ready.
  int timeout = until > now
                    ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count())
                    : 0;
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeout) <= 0) return false;
  char buffer[8192];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  pending_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool TerminalHarness::feed(const std::function<bool()>& done) {
  while (!pending_.empty()) {
    // One slice: up to the next escape sequence, so that every state the screen passes
    // through between two sequences is looked at, a screen soon overwritten included.
    std::size_t end = pending_.find('\x1B', 1);
    // The search above starts at 1 because the slice usually begins with an escape itself; from 0
    // it would be empty and the loop would never end. ESC[H12 ESC[K is thus fed as ESC[H12, then
    // ESC[K.
    if (end == std::string::npos) end = pending_.size();
    output_.append(pending_, 0, end);
    vterm_input_write(vterm_, pending_.data(), end);
    pending_.erase(0, end);
    if (done && done()) return true;
  }
  return false;
}

// Returns at the first slice that satisfies `done`, leaving later output in `pending_`, so a
// following wait can still catch a screen that passes quickly.
bool TerminalHarness::waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  if (done() || feed(done)) return true;
  for (;;) {
    if (std::chrono::steady_clock::now() >= until) return false;
    pump(std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
    // Also with no new output: the condition may be about the process, not the screen.
    if (feed(done) || done()) return true;
  }
}

bool TerminalHarness::waitForText(int row, int column, const std::u32string& text,
                                  std::chrono::milliseconds limit) {
  return waitFor(
      [&] { return rowText(row, column, column + static_cast<int>(text.size()) - 1) == text; },
      limit);
}

std::optional<int> TerminalHarness::waitForExit(std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!status_) {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      // Kept in `status_`, so a second call gives the same answer without another `waitpid`.
      // SIGTERM, signal 15, comes out as 143.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    pump(std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
  }
  // The last output may still lie in the pseudo-terminal after the exit; it is drained and shown
  // before the status is returned, so tests can check the final screen.
  while (pump(std::chrono::steady_clock::now())) {
  }
  feed(nullptr);
  return status_;
}

std::optional<int> TerminalHarness::waitForExitTyping(const std::string& key,
                                                     std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    send(key);
    if (auto status = waitForExit(std::chrono::milliseconds(100))) return status;
    // Checked after the wait, so the key is typed at least once even with a limit of zero.
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
  }
}

bool TerminalHarness::settled() {
  auto sleeping = [&] {
    std::ifstream stat("/proc/" + std::to_string(child_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself contain parentheses or spaces, so the state letter is
    // looked for after the last one. With the process gone the line is empty and this gives false.
    std::size_t name = line.rfind(')');
    return name != std::string::npos && line.compare(name, 3, ") S") == 0;
  };
  if (!pending_.empty() || !sleeping()) return false;
  // What the program wrote just before it went to sleep may still be on its way through
  // the pseudo-terminal.
  pollfd fd{master_, POLLIN, 0};
  return poll(&fd, 1, 20) == 0 && sleeping();
}

ShownCell TerminalHarness::cell(int row, int column) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  ShownCell shown;
  // libvterm gives 0 for a cell never written; it compares as a blank.
  shown.glyph = c.chars[0] == 0 ? U' ' : c.chars[0];
  shown.foreground = pcColour(c.fg, false);
  shown.background = pcColour(c.bg, true);
  shown.blink = c.attrs.blink != 0;
  // A default colour may be stored as RGB too, though the program never sent it as such.
  shown.foregroundRgb = VTERM_COLOR_IS_RGB(&c.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
  shown.backgroundRgb = VTERM_COLOR_IS_RGB(&c.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
  return shown;
}

std::u32string TerminalHarness::rowText(int row, int firstColumn, int lastColumn) const {
  std::u32string text;
  for (int c = firstColumn; c <= lastColumn; ++c) text += cell(row, c).glyph;
  return text;
}

int TerminalHarness::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int TerminalHarness::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

termios TerminalHarness::modes() const {
  termios t{};
  // The slave side was closed after the fork; Linux answers on the master with the slave's modes.
  tcgetattr(master_, &t);
  return t;
}
