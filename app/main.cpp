/*
 * Handles the command line, then gives the terminal over to the screen program. Any argument ends
 * the run here, after help, the version or an error message. Without arguments, both standard
 * streams must be terminals and the backend must prepare without failure before the console is
 * opened, so errors up to that point are plain lines on standard error. MainLoop does not return,
 * so nothing follows it.
 */
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "console/terminal/terminal_backend.h"
#include "console/screen/text_console.h"

namespace {

// Goes to C functions through data(), which needs the closing NUL; a view of a whole literal has
// one right after it. The same holds for kHelp.
constexpr std::string_view kUsage = "usage: skormandubelizor [--help | --version]\n";

constexpr std::string_view kHelp =
    "Breaks an amount of Czech crowns (0.10 to 100 000 Kc) into the banknotes and coins\n"
    "that make it up, on an 80x25 text screen in the terminal.\n"
    "\n"
    "Type the amount and press Enter. Then Space asks for a new amount and Esc ends the\n"
    "program. Ctrl+C while you type the amount shows *Break* after the typed text and\n"
    "\"Hit any key to return to system\" below it, then waits for a key and ends the\n"
    "program; at other times it does nothing beyond ending a pause.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the program ends through Esc or Ctrl+C; 1 when it is not run on\n"
    "a terminal that can place the cursor, or loses its terminal; 2 for a wrong argument;\n"
    "128 + the signal number when a signal ends it.\n";

// The argument as it can be shown: bytes outside printable ASCII as \xNN escapes, so that
// a stray escape sequence is not sent to the terminal.
std::string printable(std::string_view argument) {
  std::string out;
  for (char c : argument) {
    // Unsigned, so that a byte such as 0xE9 prints as two hex digits instead of a sign-extended
    // value.
    auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped as well, so a typed \x41 appears as \x5Cx41 and cannot be confused
    // with an escaped byte.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
      out += escaped;
    }
  }
  return out;
}

// Ends after printing to standard output, which may have failed (a full disk, a closed pipe).
int finishPrinting() {
  // Buffered output may fail only when flushed, so the flush comes before success is reported;
  // ferror also catches an earlier failed write.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "skormandubelizor: cannot write the output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  static_assert(std::string_view(PROGRAM_VERSION) == "1.03", "the banner shows ver. 1.03");
  if (argc > 1) {
    std::string_view argument = argv[1];
    if (argc == 2 && argument == "--help") {
      std::fputs(kUsage.data(), stdout);
      std::fputs(kHelp.data(), stdout);
      return finishPrinting();
    }
    if (argc == 2 && argument == "--version") {
      std::printf("skormandubelizor %s\n", PROGRAM_VERSION);
      return finishPrinting();
    }
    // Help and version are accepted only alone, so --help with a second argument ends here too.
    if (argc > 2) {
      std::fprintf(stderr, "skormandubelizor: too many arguments\n%s", kUsage.data());
    } else {
      std::fprintf(stderr, "skormandubelizor: unknown argument '%s'\n%s",
                   printable(argument).c_str(), kUsage.data());
    }
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("skormandubelizor: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  // Only the character set matters: the terminal's glyphs and the typed characters.
  std::setlocale(LC_CTYPE, "");
  TerminalBackend backend(STDIN_FILENO, STDOUT_FILENO);
  if (std::optional<std::string> failure = backend.prepare()) {
    std::fprintf(stderr, "skormandubelizor: %s\n", failure->c_str());
    return 1;
  }
  TextConsole console(backend);
  console.openConsole();
  MainLoop(console);
}
