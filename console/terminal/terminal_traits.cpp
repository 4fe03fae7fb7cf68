#include "console/terminal/terminal_traits.h"

#include <langinfo.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/terminal/terminfo.h"

namespace {

bool isSet(const char* value, const char* wanted) {
  return value != nullptr && std::strcmp(value, wanted) == 0;
}

bool startsWith(const char* value, const char* prefix) {
  return value != nullptr && std::strncmp(value, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

TerminalTraits detectTerminalTraits() {
  TerminalTraits traits;
  const char* term = std::getenv("TERM");
  const bool linuxConsole = startsWith(term, "linux");
  if (linuxConsole) traits.cursorStyle = CursorStyle::LinuxConsole;
  // Terminals announce 24-bit colour only through COLORTERM, and multiplexers pass it on
  // from the terminal outside. GNU screen takes the RGB numbers for attributes of their own
  // (0 resets, 2 dims), and the Linux console rounds them to other colours than its own
  // palette (brown becomes red): both show the PC colours right only in 16 colours.
  const char* colorTerm = std::getenv("COLORTERM");
  const bool gnuScreen = std::getenv("STY") != nullptr ||
                         (startsWith(term, "screen") && std::getenv("TMUX") == nullptr);
  traits.trueColor = (isSet(colorTerm, "truecolor") || isSet(colorTerm, "24bit")) &&
                     !gnuScreen && !linuxConsole;
  // xterm's terminal description offers REP, so programs use it and terminals that call
  // themselves xterm honour it; multiplexers repeat only ASCII, the Linux console nothing.
  traits.repeat = startsWith(term, "xterm");
  // The terminfo entry says what the terminal does with an erase (GNU screen by default
  // leaves erased cells in the default colours) and how its keys are switched to the
  // sequences the entry lists (st sends ESC[4h for Ins without). Without an installed
  // entry, only a name says anything: dumb, or none, cannot place the cursor, and GNU
  // screen and tmux present themselves as screen.
  const std::optional<TerminfoEntry> entry = term ? findTerminfo(term) : std::nullopt;
  traits.cursorAddressing = term != nullptr && *term != '\0' && !isSet(term, "dumb") &&
                            (!entry || entry->cursorAddressing);
  traits.backgroundErase = entry ? entry->backColorErase : !startsWith(term, "screen");
  if (entry) {
    traits.keypadTransmit = entry->keypadTransmit;
    traits.keypadLocal = entry->keypadLocal;
  }
  // Terminals skip OSC strings they do not know, except the Linux console, which prints
  // them, and GNU screen, which drops them: neither can colour its cursor.
  traits.cursorColor = !linuxConsole && !gnuScreen;
  const char* codeset = nl_langinfo(CODESET);
  traits.utf8 = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
  return traits;
}

const std::array<char32_t, 128>* singleByteCharacters(const TerminalTraits& traits) {
  if (traits.utf8) return nullptr;
  // The locale is set once at start, so one reading serves the whole run.
  static const std::array<char32_t, 128> table = [] {
    std::array<char32_t, 128> t{};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      // glibc's wchar_t holds the Unicode character itself.
      const std::wint_t c = std::btowc(byte);
      t[static_cast<std::size_t>(byte - 0x80)] = c == WEOF ? 0 : static_cast<char32_t>(c);
    }
    return t;
  }();
  return &table;
}
