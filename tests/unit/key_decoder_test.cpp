/*
 * Checks how the bytes a terminal sends become PC keys: each case feeds byte strings to a fresh
 * decoder and compares the keys it appends with an expected list. Table tests send a row as one
 * burst and demand that no deadline is left afterwards. Timed tests play arrivals one after
 * another and call expire where a deadline passes before the next bytes. Time is a value handed in
 * by the caller, so no test sleeps. Many rows end in an extra x, which shows that the bytes before
 * it were swallowed whole and that decoding starts afresh behind them.
 */
#include "console/keyboard/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// gtest finds this by argument-dependent lookup, so it stands outside the unnamed namespace below.
// The flags are asked first because a glyph key also carries a code, which would otherwise print
// as a plain character. What is left with code 0 is shown by its scan code. The int{} makes the
// stream print a number instead of a character, and std::dec undoes the base, which would
// otherwise stick to the stream.
void PrintTo(const Key& key, std::ostream* os) {
  if (key.isBreak) *os << "Break";
  else if (key.isGlyph) *os << "glyph " << int{key.code};
  else if (key.code != 0) *os << "char " << int{key.code};
  else *os << "scan 0x" << std::hex << int{key.scan} << std::dec;
}

namespace {

using std::chrono::milliseconds;
using Keys = std::vector<Key>;

// Not zero on purpose of the checks: a deadline that left out the time of the bytes would differ
// from kStart plus a timeout.
constexpr Instant kStart = milliseconds(1000);

// Codes from 0x80 up are code page 437 codes, not Unicode: e acute is 0x82 here, not 0xE9.
Key ch(int code) { return Key::character(static_cast<std::uint8_t>(code)); }
Key ext(std::uint8_t scan) { return Key::extended(scan); }
// Takes the letter in lower case; the row for ESC Z expects alt('z') too, as Shift makes no
// difference to an Alt key.
Key alt(char letter) { return Key::extended(scancode::altLetter(letter)); }

struct Case {
  const char* what;
  // A literal turned into a std::string ends at its first NUL, so a row with a NUL byte has to
  // give the length, as std::string(1, '\0') does.
  std::string bytes;
  Keys keys;
};

// Feeds the bytes as one burst; every row's keys must be complete without a timeout.
Keys decodeBurst(KeyDecoder& decoder, const std::string& bytes) {
  Keys keys;
  // feed appends to the list and does not return one, so several calls can gather their keys in
  // order.
  decoder.feed(bytes, kStart, keys);
  EXPECT_EQ(decoder.deadline(), std::nullopt) << "something still pending";
  return keys;
}

// A new decoder for each row keeps bytes left pending by a failed row from spoiling the next one.
void expectRows(const std::vector<Case>& rows) {
  for (const Case& row : rows) {
    SCOPED_TRACE(row.what);
    KeyDecoder decoder;
    EXPECT_EQ(decodeBurst(decoder, row.bytes), row.keys);
  }
}

namespace s = scancode;

TEST(KeyDecoder, PrintableAndControlBytesKeepTheirCode) {
  for (int b = 0x01; b <= 0x7E; ++b) {
    // ESC alone stays pending until its timeout, so it would fail the deadline check in
    // decodeBurst. The timed tests cover it.
    if (b == 0x1B) continue;
    SCOPED_TRACE(b);
    KeyDecoder decoder;
    EXPECT_EQ(decodeBurst(decoder, std::string(1, static_cast<char>(b))), Keys{ch(b)});
  }
}

// The two bytes left out of the loop above. 0x7F becomes code 8, and NUL becomes an extended key,
// since code 0 marks those. Literals such as "1\x7f" "2\r" are split because a hex escape takes in
// every hex digit that follows: unsplit, it would read as \x7f2.
TEST(KeyDecoder, BytesWithAKeyOfTheirOwn) {
  expectRows({
      {"DEL from the Backspace key", "\x7f", {ch(keycode::Backspace)}},
      {"NUL from Ctrl+2 or Ctrl+Space", std::string(1, '\0'), {ext(s::CtrlTwo)}},
      {"several keys in one read", "1\x7f" "2\r", {ch('1'), ch(8), ch('2'), ch(13)}},
  });
}

// The second parameter is 1 plus the modifier bits, with Shift 1, Alt 2 and Ctrl 4. In ESC [1;5D
// the 5 gives 5 - 1 = 4, so it is Ctrl+Left; 3 gives Alt and 2 gives Shift. The numbers before ~
// have gaps (15, then 17 to 21, then 23 and 24), so the function key can't be had by one
// subtraction. The expected codes run on from F1 to F10, while F11 and F12 have constants of their
// own.
TEST(KeyDecoder, EditorKeysFromXterm) {
  expectRows({
      {"Up", "\x1b[A", {ext(s::Up)}},
      {"Down", "\x1b[B", {ext(s::Down)}},
      {"Right", "\x1b[C", {ext(s::Right)}},
      {"Left", "\x1b[D", {ext(s::Left)}},
      {"Up, application cursor mode", "\x1bOA", {ext(s::Up)}},
      {"Left, application cursor mode", "\x1bOD", {ext(s::Left)}},
      {"Home", "\x1b[H", {ext(s::Home)}},
      {"End", "\x1b[F", {ext(s::End)}},
      {"Home, application cursor mode", "\x1bOH", {ext(s::Home)}},
      {"End, application cursor mode", "\x1bOF", {ext(s::End)}},
      {"Ins", "\x1b[2~", {ext(s::Ins)}},
      {"Del", "\x1b[3~", {ext(s::Del)}},
      {"PgUp", "\x1b[5~", {ext(s::PgUp)}},
      {"PgDn", "\x1b[6~", {ext(s::PgDn)}},
      {"F1", "\x1bOP", {ext(s::F1)}},
      {"F2", "\x1bOQ", {ext(s::F1 + 1)}},
      {"F3", "\x1bOR", {ext(s::F1 + 2)}},
      {"F4", "\x1bOS", {ext(s::F1 + 3)}},
      {"F5", "\x1b[15~", {ext(s::F1 + 4)}},
      {"F6", "\x1b[17~", {ext(s::F1 + 5)}},
      {"F7", "\x1b[18~", {ext(s::F1 + 6)}},
      {"F8", "\x1b[19~", {ext(s::F1 + 7)}},
      {"F9", "\x1b[20~", {ext(s::F1 + 8)}},
      {"F10", "\x1b[21~", {ext(s::F10)}},
      {"F11", "\x1b[23~", {ext(s::F11)}},
      {"F12", "\x1b[24~", {ext(s::F12)}},
      {"Shift+Tab", "\x1b[Z", {ext(s::ShiftTab)}},
      {"Ctrl+Left", "\x1b[1;5D", {ext(s::CtrlLeft)}},
      {"Ctrl+Right", "\x1b[1;5C", {ext(s::CtrlRight)}},
      {"Ctrl+Up", "\x1b[1;5A", {ext(s::CtrlUp)}},
      {"Ctrl+Down", "\x1b[1;5B", {ext(s::CtrlDown)}},
      {"Ctrl+Home", "\x1b[1;5H", {ext(s::CtrlHome)}},
      {"Ctrl+End", "\x1b[1;5F", {ext(s::CtrlEnd)}},
      {"Ctrl+PgUp", "\x1b[5;5~", {ext(s::CtrlPgUp)}},
      {"Ctrl+PgDn", "\x1b[6;5~", {ext(s::CtrlPgDn)}},
      {"Ctrl+Ins", "\x1b[2;5~", {ext(s::CtrlIns)}},
      {"Ctrl+Del", "\x1b[3;5~", {ext(s::CtrlDel)}},
      {"Alt+Up", "\x1b[1;3A", {ext(s::AltUp)}},
      {"Alt+Down", "\x1b[1;3B", {ext(s::AltDown)}},
      {"Alt+Left", "\x1b[1;3D", {ext(s::AltLeft)}},
      {"Alt+Right", "\x1b[1;3C", {ext(s::AltRight)}},
      {"Alt+Home", "\x1b[1;3H", {ext(s::AltHome)}},
      {"Alt+End", "\x1b[1;3F", {ext(s::AltEnd)}},
      {"Alt+PgUp", "\x1b[5;3~", {ext(s::AltPgUp)}},
      {"Alt+PgDn", "\x1b[6;3~", {ext(s::AltPgDn)}},
      {"Alt+Ins", "\x1b[2;3~", {ext(s::AltIns)}},
      {"Alt+Del", "\x1b[3;3~", {ext(s::AltDel)}},
      {"Shift+F1", "\x1b[1;2P", {ext(s::ShiftF1)}},
      {"Shift+F4", "\x1b[1;2S", {ext(s::ShiftF1 + 3)}},
      {"Shift+F5", "\x1b[15;2~", {ext(s::ShiftF1 + 4)}},
      {"Shift+F11", "\x1b[23;2~", {ext(s::ShiftF11)}},
      {"Shift+F12", "\x1b[24;2~", {ext(s::ShiftF12)}},
      {"Ctrl+F1", "\x1b[1;5P", {ext(s::CtrlF1)}},
      {"Ctrl+F10", "\x1b[21;5~", {ext(s::CtrlF1 + 9)}},
      {"Ctrl+F12", "\x1b[24;5~", {ext(s::CtrlF12)}},
      {"Alt+F2", "\x1b[1;3Q", {ext(s::AltF1 + 1)}},
      {"Alt+F9", "\x1b[20;3~", {ext(s::AltF1 + 8)}},
      {"Alt+F11", "\x1b[23;3~", {ext(s::AltF11)}},
      {"Shift+F1 in the older SS3 form", "\x1bO2P", {ext(s::ShiftF1)}},
  });
}

// Where several modifiers are held, Alt wins over Ctrl and Ctrl over Shift: 7 - 1 = 6 is Alt and
// Ctrl, which counts as Alt. Shift with a cursor key is dropped from the result. For 69 the bits
// are 68 = 64 + 4, and with the lock bit 64 masked off plain Ctrl remains.
TEST(KeyDecoder, ModifierCombinations) {
  expectRows({
      {"Shift+Up is Up", "\x1b[1;2A", {ext(s::Up)}},
      {"Shift+End is End", "\x1b[1;2F", {ext(s::End)}},
      {"Shift+Del is Del", "\x1b[3;2~", {ext(s::Del)}},
      {"Ctrl+Shift+Left counts as Ctrl", "\x1b[1;6D", {ext(s::CtrlLeft)}},
      {"Ctrl+Shift+F2 counts as Ctrl", "\x1b[1;6Q", {ext(s::CtrlF1 + 1)}},
      {"Ctrl+Alt+Left counts as Alt", "\x1b[1;7D", {ext(s::AltLeft)}},
      {"Ctrl+Alt+F5 counts as Alt", "\x1b[15;7~", {ext(s::AltF1 + 4)}},
      {"lock-key bits are ignored", "\x1b[1;69D", {ext(s::CtrlLeft)}},
      {"Ctrl+Shift+Tab has no PC code", "\x1b[1;6Zx", {ch('x')}},
  });
}

// The Linux console puts a second [ before the letter of F1 to F5, so that [ must not be taken as
// the end of the sequence. F13 to F20 stand for Shift with the key ten lower: 25 is F13 and gives
// the code of Shift+F3.
TEST(KeyDecoder, EditorKeysFromTheLinuxConsoleAndTmux) {
  expectRows({
      {"F1", "\x1b[[A", {ext(s::F1)}},
      {"F2", "\x1b[[B", {ext(s::F1 + 1)}},
      {"F5", "\x1b[[E", {ext(s::F1 + 4)}},
      {"Home", "\x1b[1~", {ext(s::Home)}},
      {"End", "\x1b[4~", {ext(s::End)}},
      {"Shift+F3 (F13)", "\x1b[25~", {ext(s::ShiftF1 + 2)}},
      {"Shift+F5 (F15)", "\x1b[28~", {ext(s::ShiftF1 + 4)}},
      {"Shift+F10 (F20)", "\x1b[34~", {ext(s::ShiftF1 + 9)}},
      {"tmux Ctrl+Home", "\x1b[1;5~", {ext(s::CtrlHome)}},
      {"tmux Alt+End", "\x1b[4;3~", {ext(s::AltEnd)}},
  });
}

// Here the last byte carries the modifier: ~ for none, $ for Shift, ^ for Ctrl and @ for both.
// Small arrow letters mean Shift after ESC [ and Ctrl after ESC O, and an extra ESC in front means
// Alt. 25^ is F13, that is Shift+F3, with Ctrl added, so Ctrl wins. In 24$y the $ ends the key and
// y is typed, while a mode report such as 1;2$y further down must go as a whole; a change to the
// handling of $ has to keep both.
TEST(KeyDecoder, EditorKeysFromRxvt) {
  expectRows({
      {"Home", "\x1b[7~", {ext(s::Home)}},
      {"End", "\x1b[8~", {ext(s::End)}},
      {"F1", "\x1b[11~", {ext(s::F1)}},
      {"F4", "\x1b[14~", {ext(s::F1 + 3)}},
      {"Ctrl+Up", "\x1bOa", {ext(s::CtrlUp)}},
      {"Ctrl+Down", "\x1bOb", {ext(s::CtrlDown)}},
      {"Ctrl+Right", "\x1bOc", {ext(s::CtrlRight)}},
      {"Ctrl+Left", "\x1bOd", {ext(s::CtrlLeft)}},
      {"Shift+Up is Up", "\x1b[a", {ext(s::Up)}},
      {"Shift+Home is Home", "\x1b[7$", {ext(s::Home)}},
      {"Ctrl+Home", "\x1b[7^", {ext(s::CtrlHome)}},
      {"Ctrl+End", "\x1b[8^", {ext(s::CtrlEnd)}},
      {"Ctrl+PgUp", "\x1b[5^", {ext(s::CtrlPgUp)}},
      {"Ctrl+PgDn", "\x1b[6^", {ext(s::CtrlPgDn)}},
      {"Ctrl+Del", "\x1b[3^", {ext(s::CtrlDel)}},
      {"Ctrl+Shift+Ins counts as Ctrl", "\x1b[2@", {ext(s::CtrlIns)}},
      {"Shift+F11", "\x1b[23$", {ext(s::ShiftF11)}},
      {"Shift+F12 then a typed letter", "\x1b[24$y", {ext(s::ShiftF12), ch('y')}},
      {"Ctrl+F1", "\x1b[11^", {ext(s::CtrlF1)}},
      {"Ctrl+Shift+F3 counts as Ctrl", "\x1b[25^", {ext(s::CtrlF1 + 2)}},
      {"Alt+Up", "\x1b\x1b[A", {ext(s::AltUp)}},
      {"Alt+PgDn", "\x1b\x1b[6~", {ext(s::AltPgDn)}},
      {"Alt+F1", "\x1b\x1b[11~", {ext(s::AltF1)}},
      {"Alt+Ctrl+Right", "\x1b\x1bOc", {ext(s::AltRight)}},
  });
}

// The letter codes follow the keyboard's rows and not the alphabet, so q and m pin both ends of
// the range. A key without a PC code must vanish with all its bytes: after ESC, both bytes of e
// acute go and only x is left. ESC O also opens the keypad and function key sequences; a carriage
// return can't continue one, so Alt+O is settled at once without waiting for the timeout.
TEST(KeyDecoder, AltWithCharacterKeys) {
  expectRows({
      {"Alt+a", "\x1b" "a", {alt('a')}},
      {"Alt+Shift+Z", "\x1bZ", {alt('z')}},
      {"Alt+Q, first of its row", "\x1bq", {ext(0x10)}},
      {"Alt+M, last of its row", "\x1bm", {ext(0x32)}},
      {"Alt+1", "\x1b" "1", {ext(s::Alt1)}},
      {"Alt+9", "\x1b" "9", {ext(0x80)}},
      {"Alt+0", "\x1b" "0", {ext(0x81)}},
      {"Alt+minus", "\x1b-", {ext(s::AltMinus)}},
      {"Alt+equals", "\x1b=", {ext(s::AltEquals)}},
      {"Alt+comma has no PC code", "\x1b,x", {ch('x')}},
      {"Alt+Enter has no PC code", "\x1b\rx", {ch('x')}},
      {"Alt with a UTF-8 character has no PC code", "\x1b\xc3\xa9x", {ch('x')}},
      {"Alt+O followed at once by Enter", "\x1bO\r", {alt('o'), ch(13)}},
  });
}

// Two ESC bytes are ambiguous: Esc pressed twice, Esc before an Alt key, or the start of rxvt's
// Alt with a cursor key. What follows decides. With a third ESC the first is given out as Esc and
// the other two begin Alt+Up.
TEST(KeyDecoder, EscapeFollowedByEscape) {
  expectRows({
      {"the first is Esc, the second starts Alt+a", "\x1b\x1b" "a", {ch(27), alt('a')}},
      {"the first is Esc before rxvt's Alt+Up", "\x1b\x1b\x1b[A", {ch(27), ext(s::AltUp)}},
  });
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b\x1b", kStart, keys);
  // Not even the first Esc may come out yet, because [A could still follow and make the pair
  // Alt+Up.
  EXPECT_TRUE(keys.empty());
  // One expiry settles both bytes, so no second deadline is needed for the second Esc.
  decoder.expire(*decoder.deadline(), keys);
  EXPECT_EQ(keys, (Keys{ch(27), ch(27)}));
}

// The final letter is the character's code plus 0x40: * is 0x2A and comes as j, 0x6A; 5 is 0x35
// and comes as u, 0x75; Enter is 13 and comes as M. The rule has bounds, since ESC O z is expected
// to be dropped and not to give a colon.
TEST(KeyDecoder, KeypadInApplicationMode) {
  expectRows({
      {"Enter", "\x1bOM", {ch(13)}},
      {"*", "\x1bOj", {ch('*')}},
      {"+", "\x1bOk", {ch('+')}},
      {"-", "\x1bOm", {ch('-')}},
      {".", "\x1bOn", {ch('.')}},
      {"/", "\x1bOo", {ch('/')}},
      {"0", "\x1bOp", {ch('0')}},
      {"5", "\x1bOu", {ch('5')}},
      {"9", "\x1bOy", {ch('9')}},
  });
}

// The number is the key's character and the second parameter its modifiers as above. Ctrl with a
// letter keeps the low five bits: 116 & 0x1F = 20. Digits and minus can't go that way: 45 & 0x1F
// is 13, which would turn Ctrl+minus into Enter, so 31 is expected, and Ctrl+6 gives 30 and not
// 22. Ctrl+1 would give 17 and is dropped instead.
TEST(KeyDecoder, CsiUKeys) {
  expectRows({
      {"Ctrl+a", "\x1b[97;5u", {ch(1)}},
      {"Ctrl+Shift+t counts as Ctrl", "\x1b[116;6u", {ch(20)}},
      {"Ctrl+]", "\x1b[93;5u", {ch(29)}},
      {"Ctrl+6 is Ctrl+^", "\x1b[54;5u", {ch(30)}},
      {"Ctrl+Shift+minus is Ctrl+_", "\x1b[45;6u", {ch(31)}},
      {"Ctrl+2 is the NUL key", "\x1b[50;5u", {ext(s::CtrlTwo)}},
      {"Alt+f", "\x1b[102;3u", {alt('f')}},
      {"Alt+1", "\x1b[49;3u", {ext(s::Alt1)}},
      {"Shift+a", "\x1b[97;2u", {ch('A')}},
      {"Esc", "\x1b[27u", {ch(27)}},
      {"Shift+Enter is Enter", "\x1b[13;2u", {ch(13)}},
      {"Shift+Tab", "\x1b[9;2u", {ext(s::ShiftTab)}},
      {"Ctrl+Print Screen", "\x1b[57361;5u", {ext(s::CtrlPrtSc)}},
      {"Ctrl+1 has no PC code", "\x1b[49;5ux", {ch('x')}},
      {"Ctrl+Enter has no PC code", "\x1b[13;5ux", {ch('x')}},
      {"a key beyond code page 437", "\x1b[57399ux", {ch('x')}},
  });
}

// A character without a code page 437 code gives no key, and a malformed form is dropped without
// taking the next good byte with it, so x or a new lead byte still counts. The overlong rows would
// pass a decoder that only adds up bits: C1 A9 comes to 0x69, the letter i, and E0 83 A9 to 0xE9,
// e acute. ED A0 80 comes to U+D800 and F4 90 80 80 to U+110000, just past the last character.
TEST(KeyDecoder, Utf8Characters) {
  expectRows({
      {"e acute", "\xc3\xa9", {ch(0x82)}},
      {"light shade", "\xe2\x96\x91", {ch(0xB0)}},
      {"smiley", "\xe2\x98\xba", {Key::glyph(1)}},
      {"no-break space", "\xc2\xa0", {ch(0xFF)}},
      {"euro sign has no code", "a\xe2\x82\xac" "b", {ch('a'), ch('b')}},
      {"emoji has no code", "\xf0\x9f\x98\x80x", {ch('x')}},
      {"lone continuation byte", "\x80x", {ch('x')}},
      {"lead byte cut by ASCII", "\xc3x", {ch('x')}},
      {"lead byte cut by another lead", "\xe2\xc3\xa9", {ch(0x82)}},
      {"three-byte form cut after two", "\xe2\x96x", {ch('x')}},
      {"overlong two-byte form", "\xc1\xa9x", {ch('x')}},
      {"overlong three-byte form", "\xe0\x83\xa9x", {ch('x')}},
      {"surrogate", "\xed\xa0\x80x", {ch('x')}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80x", {ch('x')}},
      {"invalid lead byte", "\xff\xfex", {ch('x')}},
  });
}

// Printable characters whose code page 437 code is a control code are typed, never commands.
TEST(KeyDecoder, GlyphsWithControlCodesAreGlyphKeys) {
  // The heart and Ctrl+C both carry code 3, and only the glyph mark tells them apart. Without it,
  // typing or pasting a heart would act as Ctrl+C. The house has code 127, though the byte 0x7F
  // itself is Backspace. The CSI u row shows that the mark does not depend on UTF-8 input: 167 is
  // U+00A7, the section sign.
  expectRows({
      {"heart, code 3 like Ctrl+C", "\xe2\x99\xa5", {Key::glyph(3)}},
      {"eighth note, code 13 like Enter", "\xe2\x99\xaa", {Key::glyph(13)}},
      {"left arrow, code 27 like Esc", "\xe2\x86\x90", {Key::glyph(27)}},
      {"section sign, code 21 like Ctrl+U", "\xc2\xa7", {Key::glyph(21)}},
      {"inverse bullet, code 8 like Backspace", "\xe2\x97\x98", {Key::glyph(8)}},
      {"pilcrow, code 20 like Ctrl+T", "\xc2\xb6", {Key::glyph(20)}},
      {"house, code 127", "\xe2\x8c\x82", {Key::glyph(127)}},
      {"section sign through CSI u", "\x1b[167u", {Key::glyph(21)}},
      {"Ctrl+C itself stays the control key", "\x03", {ch(3)}},
  });
}

TEST(KeyDecoder, ControlStringsAreDroppedToTheirEnd) {
  // Long enough to show that length does not end a string: if the decoder gave up at some limit,
  // the remaining letters t would come out as typed keys.
  const std::string long_title = "\x1b]2;" + std::string(65536, 't') + "\x07";
  expectRows({
      {"OSC ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07x", {ch('x')}},
      {"OSC ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", {ch('x')}},
      {"DCS", "\x1bP1$r0m\x1b\\x", {ch('x')}},
      {"APC", "\x1b_Gi=1;OK\x1b\\x", {ch('x')}},
      {"PM", "\x1b^private\x1b\\x", {ch('x')}},
      {"SOS", "\x1bXstart of string\x1b\\x", {ch('x')}},
      {"cancelled by CAN", "\x1b]2;abc\x18x", {ch('x')}},
      {"cut by an ESC that starts a key", "\x1b]2;abc\x1b[Ax", {ext(s::Up), ch('x')}},
      {"a 64 KiB title", long_title + "x", {ch('x')}},
      {"control bytes inside are dropped with it", "\x1b]2;a\x03\r\x1b\\x", {ch('x')}},
  });
}

// The decoder has to find the end of sequences it does not know, or their tails would appear as
// typed text. The raw mouse report has three more bytes after its M, here a blank and two
// exclamation marks. Paste marks go, but the text between them is kept. A control byte or an ESC
// inside a sequence ends it and still counts itself: 0x01 is given as a key, and ESC [B as Down.
TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  // A number of 100 digits fits no built-in integer type, so the decoder can't simply add up
  // digits without a bound.
  const std::string longParams(100, '1');
  expectRows({
      {"cursor position report", "\x1b[12;5Rx", {ch('x')}},
      {"focus in and out", "\x1b[Ix\x1b[Oy", {ch('x'), ch('y')}},
      {"SGR mouse report", "\x1b[<0;12;5Mx", {ch('x')}},
      {"mouse report with raw bytes", "\x1b[M !!x", {ch('x')}},
      {"device attributes reply", "\x1b[?1;2cx", {ch('x')}},
      {"mode report", "\x1b[1;2$yx", {ch('x')}},
      {"unknown number", "\x1b[99~x", {ch('x')}},
      {"unknown number with modifier", "\x1b[9;5~x", {ch('x')}},
      {"intermediate byte", "\x1b[2 qx", {ch('x')}},
      {"too many parameters", "\x1b[1;5;7Dx", {ch('x')}},
      {"sub-parameters", "\x1b[97:65;2ux", {ch('x')}},
      {"unknown SS3", "\x1b" "Ozx", {ch('x')}},
      {"unknown Linux console key", "\x1b[[Zx", {ch('x')}},
      {"keypad 5", "\x1b[Ex", {ch('x')}},
      {"bracketed paste marks around text", "\x1b[200~hi\x1b[201~", {ch('h'), ch('i')}},
      {"sequence cut by a control byte", "\x1b[1;\x01", {ch(1)}},
      {"sequence cut by a new one", "\x1b[1;5\x1b[B", {ext(s::Down)}},
      {"over-long parameters", "\x1b[" + longParams + "~x", {ch('x')}},
  });
}

// Going past the length limit must be remembered between calls. The sequence ends only at D, in
// the third read; a decoder that started afresh after its limit would give out semicolons, 5 and D
// as keys. The reads are 1 ms apart, so no timeout plays a part.
TEST(KeyDecoder, OverLongSequenceAcrossFeedsIsSkippedToItsEnd) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b[" + std::string(40, '1'), kStart, keys);
  decoder.feed(std::string(40, ';'), kStart + milliseconds(1), keys);
  decoder.feed("5Dx", kStart + milliseconds(2), keys);
  EXPECT_EQ(keys, Keys{ch('x')});
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

// Bytes that arrive at their times, each gap as the terminal and the link made it; the
// keys once nothing more comes. Where the decoder's deadline passes before the next bytes,
// it is expired first, as a backend does that wakes at the deadline and finds nothing.
struct Arrival {
  Instant after;  // counted from the first bytes
  std::string bytes;
};
// Rows with the flag set must have their keys out once the last bytes are in, while the others are
// settled by the deadline alone and must show nothing until then.
struct TimedCase {
  const char* what;
  std::vector<Arrival> arrivals;
  Keys keys;
  bool completeBeforeSilence = false;  // the keys must be out before the last deadline
};

TEST(KeyDecoder, TimeoutsBetweenTheBytesOfAKey) {
  // The cast cuts off fractions, so the rows that arrive exactly at a timeout rely on the
  // constants being whole milliseconds.
  const milliseconds esc = std::chrono::duration_cast<milliseconds>(KeyDecoder::kEscapeTimeout);
  const milliseconds sequence =
      std::chrono::duration_cast<milliseconds>(KeyDecoder::kSequenceTimeout);
  const milliseconds tick(1);
  // A timeout counts from the latest byte, not from the first. In the row with four arrivals the
  // gaps are esc - 1, sequence - 1 and sequence - 1 ms, which puts the last read at esc + 2 *
  // sequence - 3, well past a single timeout, and the key must still come out as Shift+F5.
  const std::vector<TimedCase> rows = {
      {"lone Esc", {{Instant::zero(), "\x1b"}}, {ch(27)}},
      {"Esc then a letter within the Esc timeout is Alt", {{Instant::zero(), "\x1b"}, {esc - tick, "a"}},
       {alt('a')}, true},
      {"Esc then a letter at the Esc timeout is two keys", {{Instant::zero(), "\x1b"}, {esc, "a"}},
       {ch(27), ch('a')}, true},
      {"ESC O alone is Alt+O", {{Instant::zero(), "\x1bO"}}, {alt('o')}},
      {"ESC P alone is Alt+P", {{Instant::zero(), "\x1bP"}}, {alt('p')}},
      {"arrow at once", {{Instant::zero(), "\x1b[D"}}, {ext(s::Left)}, true},
      {"arrow with 60 ms between its bytes",
       {{Instant::zero(), "\x1b"}, {milliseconds(60), "["}, {milliseconds(120), "D"}}, {ext(s::Left)}, true},
      {"arrow with 200 ms after ESC [", {{Instant::zero(), "\x1b["}, {milliseconds(200), "D"}},
       {ext(s::Left)}, true},
      {"the rest of a sequence just within its timeout",
       {{Instant::zero(), "\x1b[1;"}, {sequence - tick, "5D"}}, {ext(s::CtrlLeft)}, true},
      {"each byte within the timeout of the one before, the whole longer",
       {{Instant::zero(), "\x1b"}, {esc - tick, "["}, {esc + sequence - 2 * tick, "1"},
        {esc + 2 * sequence - 3 * tick, "5;2~"}},
       {ext(s::ShiftF1 + 4)}, true},
      {"a sequence cut by its timeout is dropped",
       {{Instant::zero(), "\x1b[1;"}, {sequence, "5Dx"}}, {ch('5'), ch('D'), ch('x')}, true},
      {"a UTF-8 character split across reads", {{Instant::zero(), "\xe2\x96"}, {milliseconds(5), "\x91"}},
       {ch(0xB0)}, true},
      {"a UTF-8 character cut by the timeout is dropped",
       {{Instant::zero(), "\xe2\x96"}, {sequence, "\x91x"}}, {ch('x')}, true},
      {"a string split across reads is dropped whole",
       {{Instant::zero(), "\x1b]0;ti"}, {sequence - tick, "tle\x07x"}}, {ch('x')}, true},
      {"a string cut by the timeout ends there", {{Instant::zero(), "\x1b]0;ti"}, {sequence, "x"}},
       {ch('x')}, true},
  };
  for (const TimedCase& row : rows) {
    SCOPED_TRACE(row.what);
    KeyDecoder decoder;
    Keys keys;
    for (const Arrival& arrival : row.arrivals) {
      const Instant at = kStart + arrival.after;
      // The comparison takes in equality, so bytes that arrive exactly at the deadline are too
      // late: an Esc and a letter at that moment are two keys.
      if (auto due = decoder.deadline(); due && *due <= at) decoder.expire(*due, keys);
      decoder.feed(arrival.bytes, at, keys);
    }
    if (row.completeBeforeSilence) {
      EXPECT_EQ(keys, row.keys) << "complete before the deadline";
    } else {
      EXPECT_TRUE(keys.empty()) << "nothing before the deadline";
      // ASSERT and not EXPECT, because the next line reads the optional and must not run without a
      // value.
      ASSERT_NE(decoder.deadline(), std::nullopt);
      // One unit of Instant is the smallest step there is, so this pins the deadline to its exact
      // moment.
      decoder.expire(*decoder.deadline() - Instant(1), keys);
      EXPECT_TRUE(keys.empty()) << "nothing just before the deadline";
    }
    // A row that is complete has nothing pending, and then there is nothing to expire. Either way
    // the keys must now match, with none added by a late expiry.
    if (auto due = decoder.deadline()) decoder.expire(*due, keys);
    EXPECT_EQ(keys, row.keys);
    EXPECT_EQ(decoder.deadline(), std::nullopt);
  }
}

TEST(KeyDecoder, LoneEscapeIsToldApartSoonerThanTheRestOfASequence) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b", kStart, keys);
  // After a lone ESC the short timeout applies; once [ has come it can't be the Esc key any more,
  // and the longer one runs from the time of that byte, 10 ms later.
  EXPECT_EQ(decoder.deadline(), kStart + KeyDecoder::kEscapeTimeout);
  decoder.feed("[", kStart + milliseconds(10), keys);
  EXPECT_EQ(decoder.deadline(), kStart + milliseconds(10) + KeyDecoder::kSequenceTimeout);
  // The row with 60 ms between the bytes of an arrow sets the lower end, so the Esc timeout has to
  // stay above 60 ms and at most 100.
  EXPECT_LE(KeyDecoder::kEscapeTimeout, milliseconds(100)) << "Esc must not lag";
  EXPECT_GE(KeyDecoder::kSequenceTimeout, milliseconds(300)) << "slow links split sequences";
}

TEST(KeyDecoder, BytesThatWaitedUnreadGoOnFromThePendingOnes) {
  // The backend read late (it was busy writing): the bytes came in time as far as it knows.
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b", kStart, keys);
  // Three seconds are far past the Esc timeout, yet feed does not look at the old deadline. Giving
  // up on pending bytes is left to expire, so a caller that wants the timeout must call it before
  // feeding.
  decoder.feed("[D", kStart + std::chrono::seconds(3), keys);
  EXPECT_EQ(keys, Keys{ext(s::Left)});
}

TEST(KeyDecoder, NothingPendingMeansNoDeadline) {
  KeyDecoder decoder;
  Keys keys;
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  decoder.feed("abc", kStart, keys);
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  // Expiring with nothing pending has to leave the keys alone, so a wake-up that comes too late
  // does no harm.
  decoder.expire(kStart + milliseconds(500), keys);
  EXPECT_EQ(keys, (Keys{ch('a'), ch('b'), ch('c')}));
}

TEST(KeyDecoder, SingleByteCharacterSet) {
  // Latin-1, with 0x80..0x9F marked as bytes without a character.
  std::array<char32_t, 128> latin1{};
  // The index is the byte minus 0x80: byte 0xE9 looks up entry 0x69, which holds U+00E9. The
  // entries below 0x20 stay zero, which marks them as having no character.
  for (std::size_t i = 0x20; i < 0x80; ++i) latin1[i] = static_cast<char32_t>(0x80 + i);
  const std::vector<Case> rows = {
      {"e acute", "\xe9", {ch(0x82)}},
      {"degree sign", "\xb0", {ch(0xF8)}},
      {"no cp437 code", "\xa9x", {ch('x')}},
      {"no character in the set", "\x85x", {ch('x')}},
      {"bytes that would be malformed UTF-8", "\xc4\xe9", {ch(0x8E), ch(0x82)}},
      {"ASCII unchanged", "a\x7f", {ch('a'), ch(8)}},
      {"Alt with a character of the set has no PC code", "\x1b\xe9x", {ch('x')}},
      {"section sign is a glyph, not Ctrl+U", "\xa7", {Key::glyph(21)}},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.what);
    // With a table each high byte is a character by itself, so C4 E9 gives two keys where UTF-8
    // would see a broken form. The decoder gets the table's address, and the table outlives every
    // decoder made here.
    KeyDecoder decoder(&latin1);
    EXPECT_EQ(decodeBurst(decoder, row.bytes), row.keys);
  }
}

}  // namespace
