/*
 * Drives the program inside tmux, or inside GNU screen within tmux, by running shell commands. The
 * constructor starts a detached server on its own socket; send passes keys to it, and waitFor
 * captures the window again and again into a fresh VtermGrid, which cell reads. The exit status
 * comes by way of a file that the shell around the program writes.
 */
#include "multiplexer_terminal.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

// Returns what the command prints, and an empty string if it cannot be started; its exit status is
// dropped.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// A single quote cannot stand inside single quotes, so it closes them, adds an escaped one and
// opens them again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// Both programs are required, even for a test that uses tmux alone.
bool MultiplexerTerminal::available() {
  return std::system("command -v tmux >/dev/null && command -v screen >/dev/null") == 0;
}

MultiplexerTerminal::MultiplexerTerminal(Kind kind, int rows, int columns)
    : rows_(rows), columns_(columns) {
  // The process id keeps test processes running side by side apart, the counter the terminals
  // within one process.
  static int count = 0;
  const std::string name = "skorm-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  socket_ = "/tmp/" + name + ".tmux";
  screenSession_ = name;
  statusFile_ = "/tmp/" + name + ".status";
  // A file left by an earlier process with the same id would be taken for this program's exit
  // status.
  std::remove(statusFile_.c_str());
  // The shell stays after the program, so that what the program left can be read.
  std::string program = "sh -c " + quoted(quoted(programPath()) + "; echo $? > " + statusFile_ +
                                          "; exec sleep 1000");
  if (kind == Kind::GnuScreenInTmux) program = "screen -c /dev/null -q -S " + name + " " + program;
  // The command passes through several shells, so it is quoted once more for each level.
  tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " " + quoted("env -u COLORTERM LANG=C.UTF-8 " + program));
  // An empty grid lets cell be called before the first capture.
  grid_ = std::make_unique<VtermGrid>(rows, columns, true);
}

MultiplexerTerminal::~MultiplexerTerminal() {
  // GNU screen detaches when its terminal goes away, and would stay.
  run("screen -S " + screenSession_ + " -X quit >/dev/null 2>&1");
  tmux("kill-server");
  std::remove(socket_.c_str());
  std::remove(statusFile_.c_str());
}

std::string MultiplexerTerminal::tmux(const std::string& arguments) const {
  return run("LANG=C.UTF-8 tmux -S " + socket_ + " " + arguments + " 2>/dev/null");
}

// Each byte goes as two hex digits, so ESC becomes " 1b" and no byte needs quoting. The unsigned
// cast keeps bytes from 0x80 up from giving a negative index.
void MultiplexerTerminal::send(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string keys;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    keys += ' ';
    keys += kHex[byte >> 4];
    keys += kHex[byte & 15];
  }
  tmux("send-keys -H" + keys);
}

void MultiplexerTerminal::capture() {
  // The capture is the window's content as a terminal would be sent it: glyphs with the
  // SGR changes between them, line by line, blank cells in the default colours left off.
  const std::string text = tmux("capture-pane -p -e -N");
  // A new grid leaves no cells or colours of the previous capture behind.
  grid_ = std::make_unique<VtermGrid>(rows_, columns_, true);
  std::size_t start = 0;
  for (int row = 0; row < rows_ && start < text.size(); ++row) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // The line break goes before each row but the first; one after the last row would scroll the
    // grid.
    if (row > 0) grid_->feed("\r\n");
    grid_->feed(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
}

// Captures at least once, even with a limit of zero, and done always sees a capture just made.
bool MultiplexerTerminal::waitFor(const std::function<bool()>& done,
                                  std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    capture();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::optional<int> MultiplexerTerminal::exitStatus() const {
  std::ifstream file(statusFile_);
  int status = 0;
  // The shell creates the file before echo writes to it, so an empty file still means no status
  // yet.
  if (file >> status) return status;
  return std::nullopt;
}
