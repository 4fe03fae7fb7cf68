// Key sequences understood:
// - xterm and the terminals that follow it (VTE, libvterm, kitty in its legacy mode):
//   CSI and SS3 cursor, editing and function keys, modifiers as CSI 1;<m><letter> and
//   CSI <n>;<m>~, Shift+Tab as CSI Z, the keypad in application mode (SS3 M, SS3 j..y),
//   and CSI <code>;<m>u for keys with a character;
// - screen and tmux: Home and End as CSI 1~ and CSI 4~;
// - rxvt: Home and End as CSI 7~ and CSI 8~, F1..F4 as CSI 11~..14~, the endings $ (Shift),
//   ^ (Ctrl) and @ (Ctrl+Shift) in place of ~, SS3 a..d for Ctrl+arrows, CSI a..d for
//   Shift+arrows, and Alt as an ESC in front of a key's sequence;
// - the Linux console: F1..F5 as CSI [A..CSI [E, CSI 1~..6~, and CSI 25~..34~ for
//   Shift+F3..Shift+F10 (its Shift+F1 and Shift+F2 send F11 and F12, as in rxvt).
//
// Where the PC keyboard has one key for a combination the terminal can send several:
// - Alt wins over Ctrl and Ctrl over Shift, as the PC keyboard reads them, so Ctrl+Shift
//   counts as Ctrl and Ctrl+Alt as Alt.
// - Shift with a key that has no shifted PC code gives the plain key (Shift+Home is Home).
// - A combination without a PC code (Alt+comma, Ctrl+Tab, Alt with a control key) is dropped.
// - ESC ESC is the Esc key followed by whatever the second ESC starts, except when CSI or
//   SS3 follows: then it is rxvt's Alt with that key.
// - Only the Shift, Alt and Ctrl bits of a modifier parameter count.
// - Any sequence not in the tables below, complete or cut by the timeout, is dropped whole:
//   its bytes never turn into typed characters.
// - Control strings (OSC ESC ], DCS ESC P, SOS ESC X, PM ESC ^, APC ESC _), which terminals
//   send as replies, are dropped to their terminator: BEL or ST (ESC \), or CAN or SUB,
//   or an ESC that starts anything else. None is held, so their length costs nothing. An
//   introducer with nothing after it by the timeout is Alt with that key.
// - A character from beyond ASCII whose code page 437 code is a control code (the heart,
//   the paragraph sign) is a glyph key: typed, never a command.

#include "console/keyboard/key_decoder.h"

#include <algorithm>
#include <cstdint>

#include "console/screen/cp437.h"

namespace {

constexpr unsigned char kEsc = 0x1B;

// xterm's modifier bits: its parameter is 1 + the sum of them.
constexpr std::uint8_t kShift = 1, kAlt = 2, kCtrl = 4;

// The keys without a character; the order is that of kScanCodes.
enum class Named : std::uint8_t {
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  BackTab, PrintScreen,
};

// A named key's PC scan code alone and with each modifier; 0 where the PC has none.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr ScanCodes functionKey(int index) {
  auto at = [index](std::uint8_t first) { return static_cast<std::uint8_t>(first + index); };
  return {at(scancode::F1), at(scancode::ShiftF1), at(scancode::CtrlF1), at(scancode::AltF1)};
}

namespace sc = scancode;
constexpr ScanCodes kScanCodes[] = {
    {sc::Up, sc::Up, sc::CtrlUp, sc::AltUp},
    {sc::Down, sc::Down, sc::CtrlDown, sc::AltDown},
    {sc::Left, sc::Left, sc::CtrlLeft, sc::AltLeft},
    {sc::Right, sc::Right, sc::CtrlRight, sc::AltRight},
    {sc::Home, sc::Home, sc::CtrlHome, sc::AltHome},
    {sc::End, sc::End, sc::CtrlEnd, sc::AltEnd},
    {sc::PgUp, sc::PgUp, sc::CtrlPgUp, sc::AltPgUp},
    {sc::PgDn, sc::PgDn, sc::CtrlPgDn, sc::AltPgDn},
    {sc::Ins, sc::Ins, sc::CtrlIns, sc::AltIns},
    {sc::Del, sc::Del, sc::CtrlDel, sc::AltDel},
    functionKey(0), functionKey(1), functionKey(2), functionKey(3), functionKey(4),
    functionKey(5), functionKey(6), functionKey(7), functionKey(8), functionKey(9),
    {sc::F11, sc::ShiftF11, sc::CtrlF11, sc::AltF11},
    {sc::F12, sc::ShiftF12, sc::CtrlF12, sc::AltF12},
    {sc::ShiftTab, sc::ShiftTab, 0, 0},
    {0, 0, sc::CtrlPrtSc, 0},
};
static_assert(std::size(kScanCodes) == static_cast<std::size_t>(Named::PrintScreen) + 1);

constexpr Named fKey(int number) {
  return static_cast<Named>(static_cast<int>(Named::F1) + number - 1);
}

// One key press as the terminal reported it: a named key or a character, with modifiers.
struct Press {
  std::optional<Named> named;
  char32_t ch = 0;
  std::uint8_t mods = 0;
};

constexpr Press named(Named key, std::uint8_t mods = 0) { return {key, 0, mods}; }
constexpr Press character(char32_t c, std::uint8_t mods = 0) { return {std::nullopt, c, mods}; }

struct FinalKey {
  char final;
  Press press;
};

// CSI <final> and CSI 1;<m><final>.
constexpr FinalKey kCsiFinals[] = {
    {'A', named(Named::Up)},   {'B', named(Named::Down)}, {'C', named(Named::Right)},
    {'D', named(Named::Left)}, {'H', named(Named::Home)},  {'F', named(Named::End)},
    {'P', named(Named::F1)},   {'Q', named(Named::F2)},   {'R', named(Named::F3)},
    {'S', named(Named::F4)},   {'Z', named(Named::BackTab)},
    // rxvt's Shift+arrows
    {'a', named(Named::Up, kShift)},    {'b', named(Named::Down, kShift)},
    {'c', named(Named::Right, kShift)}, {'d', named(Named::Left, kShift)},
};

// SS3 <final>, SS3 <m><final> and SS3 1;<m><final>.
constexpr FinalKey kSs3Finals[] = {
    {'A', named(Named::Up)},   {'B', named(Named::Down)}, {'C', named(Named::Right)},
    {'D', named(Named::Left)}, {'H', named(Named::Home)},  {'F', named(Named::End)},
    {'P', named(Named::F1)},   {'Q', named(Named::F2)},   {'R', named(Named::F3)},
    {'S', named(Named::F4)},
    // rxvt's Ctrl+arrows
    {'a', named(Named::Up, kCtrl)},    {'b', named(Named::Down, kCtrl)},
    {'c', named(Named::Right, kCtrl)}, {'d', named(Named::Left, kCtrl)},
    // the keypad in application mode
    {'M', character('\r')}, {'X', character('=')}, {'j', character('*')},
    {'k', character('+')},  {'l', character(',')}, {'m', character('-')},
    {'n', character('.')},  {'o', character('/')}, {'p', character('0')},
    {'q', character('1')},  {'r', character('2')}, {'s', character('3')},
    {'t', character('4')},  {'u', character('5')}, {'v', character('6')},
    {'w', character('7')},  {'x', character('8')}, {'y', character('9')},
};

struct NumberKey {
  int number;
  Press press;
};

// CSI <n>~ and CSI <n>;<m>~, and rxvt's CSI <n>$, CSI <n>^ and CSI <n>@.
constexpr NumberKey kNumberKeys[] = {
    {1, named(Named::Home)},  {2, named(Named::Ins)},   {3, named(Named::Del)},
    {4, named(Named::End)},   {5, named(Named::PgUp)},  {6, named(Named::PgDn)},
    {7, named(Named::Home)},  {8, named(Named::End)},   {11, named(fKey(1))},
    {12, named(fKey(2))},     {13, named(fKey(3))},     {14, named(fKey(4))},
    {15, named(fKey(5))},     {17, named(fKey(6))},     {18, named(fKey(7))},
    {19, named(fKey(8))},     {20, named(fKey(9))},     {21, named(fKey(10))},
    {23, named(fKey(11))},    {24, named(fKey(12))},
    // F13..F20, which the Linux console and rxvt send for Shift+F3..Shift+F10
    {25, named(fKey(3), kShift)}, {26, named(fKey(4), kShift)},
    {28, named(fKey(5), kShift)}, {29, named(fKey(6), kShift)},
    {31, named(fKey(7), kShift)}, {32, named(fKey(8), kShift)},
    {33, named(fKey(9), kShift)}, {34, named(fKey(10), kShift)},
};

// The Print Screen key's code in CSI <code>;<m>u.
constexpr int kPrintScreenCode = 57361;

// Ctrl with a key other than a letter, as the PC keyboard gives it; 0 is the NUL key.
struct CtrlCode {
  char key;
  std::uint8_t code;
};
constexpr CtrlCode kCtrlCodes[] = {
    {'@', 0}, {' ', 0}, {'2', 0}, {'[', 27}, {'\\', 28},
    {']', 29}, {'^', 30}, {'6', 30}, {'_', 31}, {'-', 31},
};

std::optional<Key> plainKey(char32_t c) {
  if (c == 0) return Key::extended(scancode::CtrlTwo);
  if (c == 0x7F) return Key::character(keycode::Backspace);
  if (c < 0x80) return Key::character(static_cast<std::uint8_t>(c));
  const int code = unicodeToCp437(c);
  if (code < 0) return std::nullopt;
  return Key::typed(static_cast<std::uint8_t>(code));
}

std::optional<Key> altKey(char32_t c) {
  std::uint8_t scan = 0;
  if (c >= '1' && c <= '9') scan = static_cast<std::uint8_t>(scancode::Alt1 + (c - '1'));
  else if (c == '0') scan = scancode::Alt1 + 9;
  else if (c == '-') scan = scancode::AltMinus;
  else if (c == '=') scan = scancode::AltEquals;
  else if (c < 0x80) scan = scancode::altLetter(static_cast<char>(c));
  if (scan == 0) return std::nullopt;
  return Key::extended(scan);
}

std::optional<Key> ctrlKey(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
    return Key::character(static_cast<std::uint8_t>(c & 0x1F));
  for (const CtrlCode& entry : kCtrlCodes)
    if (c == static_cast<char32_t>(entry.key)) return plainKey(entry.code);
  return std::nullopt;
}

std::optional<Key> toKey(const Press& press) {
  if (press.named) {
    const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(*press.named)];
    const std::uint8_t scan = (press.mods & kAlt)     ? codes.alt
                              : (press.mods & kCtrl)  ? codes.ctrl
                              : (press.mods & kShift) ? codes.shift
                                                      : codes.plain;
    if (scan == 0) return std::nullopt;
    return Key::extended(scan);
  }
  if (press.mods & kAlt) return altKey(press.ch);
  if (press.mods & kCtrl) return ctrlKey(press.ch);
  // Shift with a character comes from CSI u, which reports the unshifted key.
  if ((press.mods & kShift) && press.ch >= 'a' && press.ch <= 'z') return plainKey(press.ch - 32);
  return plainKey(press.ch);
}

std::uint8_t modifiers(int parameter) {
  return parameter > 1 ? static_cast<std::uint8_t>((parameter - 1) & (kShift | kAlt | kCtrl)) : 0;
}

// The numeric parameters of a sequence; an omitted one is 0.
struct Params {
  std::size_t count = 0;
  std::array<int, 3> values{};
  int operator[](std::size_t i) const { return i < count ? values[i] : 0; }
};

// Nothing for private markers, sub-parameters and numbers beyond Unicode: no key has them.
std::optional<Params> parseParams(std::string_view text) {
  Params params;
  if (text.empty()) return params;
  params.count = 1;
  for (const char c : text) {
    if (c == ';') {
      if (params.count == params.values.size()) return std::nullopt;
      ++params.count;
    } else if (c >= '0' && c <= '9') {
      int& value = params.values[params.count - 1];
      value = value * 10 + (c - '0');
      if (value > 0x10FFFF) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return params;
}

Press withModifiers(Press press, std::uint8_t mods) {
  press.mods |= mods;
  return press;
}

template <std::size_t N>
std::optional<Press> lookUpFinal(const FinalKey (&table)[N], unsigned char final,
                                 std::uint8_t mods) {
  const auto* entry = std::find_if(std::begin(table), std::end(table),
                                   [final](const FinalKey& e) { return e.final == final; });
  if (entry == std::end(table)) return std::nullopt;
  return withModifiers(entry->press, mods);
}

std::optional<Press> numberKey(const Params& params, std::uint8_t mods) {
  const auto* entry =
      std::find_if(std::begin(kNumberKeys), std::end(kNumberKeys),
                   [&params](const NumberKey& e) { return e.number == params[0]; });
  if (entry == std::end(kNumberKeys)) return std::nullopt;
  return withModifiers(entry->press, mods);
}

std::optional<Press> unicodeKey(const Params& params) {
  const int code = params[0];
  const std::uint8_t mods = modifiers(params[1]);
  if (code == kPrintScreenCode) return named(Named::PrintScreen, mods);
  if (code == '\t' && (mods & kShift)) return named(Named::BackTab, mods);
  if (code == 0) return std::nullopt;
  return character(static_cast<char32_t>(code), mods);
}

std::optional<Press> csiKey(std::string_view paramText, unsigned char final) {
  const std::optional<Params> params = parseParams(paramText);
  if (!params || params->count > 2) return std::nullopt;
  switch (final) {
    case '~': return numberKey(*params, modifiers((*params)[1]));
    case '$': return params->count == 1 ? numberKey(*params, kShift) : std::nullopt;
    case '^': return params->count == 1 ? numberKey(*params, kCtrl) : std::nullopt;
    case '@': return params->count == 1 ? numberKey(*params, kCtrl | kShift) : std::nullopt;
    case 'u': return params->count >= 1 ? unicodeKey(*params) : std::nullopt;
    default:
      if ((*params)[0] > 1) return std::nullopt;  // CSI 12;5R is a cursor report, not F3
      return lookUpFinal(kCsiFinals, final, modifiers((*params)[1]));
  }
}

std::optional<Press> ss3Key(std::string_view paramText, unsigned char final) {
  const std::optional<Params> params = parseParams(paramText);
  if (!params || params->count > 2 || (params->count == 2 && (*params)[0] > 1))
    return std::nullopt;
  return lookUpFinal(kSs3Finals, final, modifiers((*params)[params->count == 2 ? 1 : 0]));
}

bool isParameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool isFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
bool isDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool isStringIntroducer(unsigned char b) {
  return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}
constexpr unsigned char kBel = 0x07, kCan = 0x18, kSub = 0x1A;
bool isNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return isDigit(static_cast<unsigned char>(c)); });
}

// What the bytes of one key at a position of the input came to.
struct Unit {
  std::size_t length = 0;      // bytes taken; 0 while more must come
  std::optional<Press> press;  // empty when the bytes are dropped
  bool runsOn = false;         // cut off for its length: the rest of the sequence follows
  bool startsString = false;   // a control string's introducer: its body and end follow
};

Unit dropped(std::size_t length) { return {length, std::nullopt}; }

Unit withAlt(Unit unit) {
  if (unit.length == 0) return unit;
  ++unit.length;
  if (unit.press) unit.press->mods |= kAlt;
  return unit;
}

using HighBytes = std::optional<std::array<char32_t, 128>>;

// Reads the key that starts at a position of the input. At the end (the timeout has
// passed) a key that could still grow is taken as it stands.
class Reader {
 public:
  Reader(std::string_view input, bool atEnd, const HighBytes& highBytes)
      : input_(input), atEnd_(atEnd), highBytes_(highBytes) {}

  Unit read(std::size_t pos) const { return at(pos) == kEsc ? escape(pos) : text(pos); }

 private:
  unsigned char at(std::size_t i) const { return static_cast<unsigned char>(input_[i]); }
  bool ends(std::size_t i) const { return i == input_.size(); }

  Unit escape(std::size_t pos) const {
    const Unit escKey{1, character(kEsc)};
    if (ends(pos + 1)) return atEnd_ ? escKey : Unit{};
    const unsigned char next = at(pos + 1);
    if (next == '[') return csi(pos);
    if (next == 'O') return ss3(pos);
    if (isStringIntroducer(next)) {
      if (!ends(pos + 2)) return {2, std::nullopt, false, true};
      return atEnd_ ? withAlt(text(pos + 1)) : Unit{};
    }
    if (next != kEsc) return withAlt(text(pos + 1));
    if (ends(pos + 2)) return atEnd_ ? escKey : Unit{};
    const unsigned char third = at(pos + 2);
    if (third == '[') return withAlt(csi(pos + 1));
    if (third == 'O') return withAlt(ss3(pos + 1));
    return escKey;
  }

  // A character; UTF-8 unless a single-byte character set is given.
  Unit text(std::size_t pos) const {
    const unsigned char lead = at(pos);
    if (lead < 0x80) return {1, character(lead)};
    if (highBytes_) {
      const char32_t c = (*highBytes_)[lead - 0x80];
      return c == 0 ? dropped(1) : Unit{1, character(c)};
    }
    const std::size_t length = lead >= 0xF5   ? 0
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC2 ? 2
                                              : 0;
    if (length == 0) return dropped(1);
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if (ends(pos + k)) return {};
      const unsigned char b = at(pos + k);
      // The second byte's range also rules out overlong forms, surrogates and code points
      // beyond U+10FFFF.
      unsigned char low = 0x80, high = 0xBF;
      if (k == 1) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
      }
      if (b < low || b > high) return dropped(k);
      c = (c << 6) | (b & 0x3F);
    }
    return {length, character(c)};
  }

  Unit csi(std::size_t pos) const {
    const std::size_t start = pos + 2;
    if (!ends(start) && at(start) == '[') return linuxFunctionKey(pos);
    std::size_t i = start;
    while (!ends(i) && isParameter(at(i))) ++i;
    const std::string_view params = input_.substr(start, i - start);
    // rxvt ends Shift sequences with '$', which elsewhere is an intermediate byte: rxvt's
    // carry one number, the replies that use '$' more.
    const bool rxvtShift = !ends(i) && at(i) == '$' && isNumber(params);
    const std::size_t intermediates = i;
    if (!rxvtShift)
      while (!ends(i) && isIntermediate(at(i))) ++i;
    if (i - pos >= KeyDecoder::kMaxSequence) return {i - pos, std::nullopt, true};
    if (ends(i)) return {};
    const unsigned char final = at(i);
    if (!rxvtShift && !isFinal(final)) return dropped(i - pos);
    // A mouse report in the oldest form carries three raw bytes after CSI M.
    if (final == 'M' && i == start) return i + 4 > input_.size() ? Unit{} : dropped(i + 4 - pos);
    if (i != intermediates) return dropped(i + 1 - pos);
    return {i + 1 - pos, csiKey(params, final)};
  }

  Unit linuxFunctionKey(std::size_t pos) const {
    if (ends(pos + 3)) return {};
    const unsigned char b = at(pos + 3);
    if (b >= 'A' && b <= 'E') return {4, named(fKey(b - 'A' + 1))};
    return dropped(isFinal(b) ? 4 : 3);
  }

  Unit ss3(std::size_t pos) const {
    const std::size_t start = pos + 2;
    std::size_t i = start;
    while (!ends(i) && (isDigit(at(i)) || at(i) == ';')) ++i;
    if (i - pos >= KeyDecoder::kMaxSequence) return {i - pos, std::nullopt, true};
    const Unit altO{2, character('O', kAlt)};
    if (ends(i)) return atEnd_ && i == start ? altO : Unit{};
    const unsigned char final = at(i);
    if (!isFinal(final)) return i == start ? altO : dropped(i - pos);
    return {i + 1 - pos, ss3Key(input_.substr(start, i - start), final)};
  }

  std::string_view input_;
  bool atEnd_;
  const HighBytes& highBytes_;
};

}  // namespace

KeyDecoder::KeyDecoder(const std::array<char32_t, 128>* highBytes) {
  if (highBytes) highBytes_ = *highBytes;
}

void KeyDecoder::feed(std::string_view bytes, Instant now, std::vector<Key>& out) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  lastInput_ = now;
  decode(false, out);
}

void KeyDecoder::expire(Instant now, std::vector<Key>& out) {
  const std::optional<Instant> due = deadline();
  if (!due || now < *due) return;
  decode(true, out);
  discarding_ = false;
  inString_ = false;
}

std::optional<Instant> KeyDecoder::deadline() const {
  if (pending_.empty() && !discarding_ && !inString_) return std::nullopt;
  const bool loneEscape =
      !discarding_ && !inString_ && (pending_ == "\x1B" || pending_ == "\x1B\x1B");
  return lastInput_ + (loneEscape ? kEscapeTimeout : kSequenceTimeout);
}

void KeyDecoder::decode(bool atEnd, std::vector<Key>& out) {
  const Reader reader(pending_, atEnd, highBytes_);
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    if (inString_) {
      const auto b = static_cast<unsigned char>(pending_[pos]);
      if (b == kBel || b == kCan || b == kSub) {
        inString_ = false;
        ++pos;
      } else if (b != kEsc) {
        ++pos;
      } else if (pos + 1 == pending_.size()) {
        if (atEnd) pos = pending_.size();
        break;
      } else {
        inString_ = false;
        if (pending_[pos + 1] == '\\') pos += 2;
      }
      continue;
    }
    if (discarding_) {
      const auto b = static_cast<unsigned char>(pending_[pos]);
      if (isParameter(b) || isIntermediate(b)) {
        ++pos;
        continue;
      }
      discarding_ = false;
      if (isFinal(b)) ++pos;
      continue;
    }
    const Unit unit = reader.read(pos);
    if (unit.length == 0) {
      if (atEnd) pos = pending_.size();
      break;
    }
    if (unit.press)
      if (const std::optional<Key> key = toKey(*unit.press)) out.push_back(*key);
    discarding_ = unit.runsOn;
    inString_ = unit.startsString;
    pos += unit.length;
  }
  pending_.erase(0, pos);
}
