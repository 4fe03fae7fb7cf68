#include "console/keyboard/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

void PrintTo(const Key& key, std::ostream* os) {
  if (key.isBreak) *os << "Break";
  else if (key.code != 0) *os << "char " << int{key.code};
  else *os << "scan 0x" << std::hex << int{key.scan} << std::dec;
}

namespace {

using std::chrono::milliseconds;
using Keys = std::vector<Key>;

constexpr Instant kStart = milliseconds(1000);

Key ch(int code) { return Key::character(static_cast<std::uint8_t>(code)); }
Key ext(std::uint8_t scan) { return Key::extended(scan); }
Key alt(char letter) { return Key::extended(scancode::altLetter(letter)); }

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

// Feeds the bytes as one burst; every row's keys must be complete without a timeout.
Keys decodeBurst(KeyDecoder& decoder, const std::string& bytes) {
  Keys keys;
  decoder.feed(bytes, kStart, keys);
  EXPECT_EQ(decoder.deadline(), std::nullopt) << "something still pending";
  return keys;
}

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
    if (b == 0x1B) continue;
    SCOPED_TRACE(b);
    KeyDecoder decoder;
    EXPECT_EQ(decodeBurst(decoder, std::string(1, static_cast<char>(b))), Keys{ch(b)});
  }
}

TEST(KeyDecoder, BytesWithAKeyOfTheirOwn) {
  expectRows({
      {"DEL from the Backspace key", "\x7f", {ch(keycode::Backspace)}},
      {"NUL from Ctrl+2 or Ctrl+Space", std::string(1, '\0'), {ext(s::CtrlTwo)}},
      {"several keys in one read", "1\x7f" "2\r", {ch('1'), ch(8), ch('2'), ch(13)}},
  });
}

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

TEST(KeyDecoder, EscapeFollowedByEscape) {
  expectRows({
      {"the first is Esc, the second starts Alt+a", "\x1b\x1b" "a", {ch(27), alt('a')}},
      {"the first is Esc before rxvt's Alt+Up", "\x1b\x1b\x1b[A", {ch(27), ext(s::AltUp)}},
  });
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b\x1b", kStart, keys);
  EXPECT_TRUE(keys.empty());
  decoder.expire(*decoder.deadline(), keys);
  EXPECT_EQ(keys, (Keys{ch(27), ch(27)}));
}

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

TEST(KeyDecoder, Utf8Characters) {
  expectRows({
      {"e acute", "\xc3\xa9", {ch(0x82)}},
      {"light shade", "\xe2\x96\x91", {ch(0xB0)}},
      {"smiley", "\xe2\x98\xba", {ch(1)}},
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

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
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

TEST(KeyDecoder, OverLongSequenceAcrossFeedsIsSkippedToItsEnd) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b[" + std::string(40, '1'), kStart, keys);
  decoder.feed(std::string(40, ';'), kStart + milliseconds(1), keys);
  decoder.feed("5Dx", kStart + milliseconds(2), keys);
  EXPECT_EQ(keys, Keys{ch('x')});
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, LoneEscapeWaitsForTheDeadline) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b", kStart, keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_EQ(decoder.deadline(), kStart + KeyDecoder::kEscapeTimeout);
  decoder.expire(*decoder.deadline() - Instant(1), keys);
  EXPECT_TRUE(keys.empty());
  decoder.expire(*decoder.deadline(), keys);
  EXPECT_EQ(keys, Keys{ch(27)});
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, NothingPendingMeansNoDeadline) {
  KeyDecoder decoder;
  Keys keys;
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  decoder.feed("abc", kStart, keys);
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  decoder.expire(kStart + milliseconds(500), keys);
  EXPECT_EQ(keys, (Keys{ch('a'), ch('b'), ch('c')}));
}

TEST(KeyDecoder, EscapeThenLetterBeforeTheDeadlineIsAlt) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b", kStart, keys);
  decoder.feed("a", kStart + KeyDecoder::kEscapeTimeout - milliseconds(1), keys);
  EXPECT_EQ(keys, Keys{alt('a')});
}

TEST(KeyDecoder, EscapeThenLetterAfterTheDeadlineIsTwoKeys) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b", kStart, keys);
  decoder.feed("a", kStart + KeyDecoder::kEscapeTimeout, keys);
  EXPECT_EQ(keys, (Keys{ch(27), ch('a')}));
}

TEST(KeyDecoder, EscapeOAtTheDeadlineIsAltO) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1bO", kStart, keys);
  EXPECT_TRUE(keys.empty());
  decoder.expire(*decoder.deadline(), keys);
  EXPECT_EQ(keys, Keys{alt('o')});
}

TEST(KeyDecoder, SequenceSplitAcrossFeedsDecodes) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b[1;", kStart, keys);
  decoder.feed("5D", kStart + milliseconds(10), keys);
  EXPECT_EQ(keys, Keys{ext(s::CtrlLeft)});
}

TEST(KeyDecoder, DeadlineCountsFromTheLastByte) {
  // Each byte comes within the timeout of the one before, the whole takes longer.
  KeyDecoder decoder;
  Keys keys;
  const std::string sequence = "\x1b[15;2~";
  Instant now = kStart;
  for (const char b : sequence) {
    decoder.feed(std::string(1, b), now, keys);
    now += KeyDecoder::kEscapeTimeout - milliseconds(1);
  }
  EXPECT_EQ(keys, Keys{ext(s::ShiftF1 + 4)});
}

TEST(KeyDecoder, SequenceCutByTheTimeoutIsDropped) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b[1;", kStart, keys);
  decoder.expire(*decoder.deadline(), keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  decoder.feed("x", kStart + milliseconds(500), keys);
  EXPECT_EQ(keys, Keys{ch('x')});
}

TEST(KeyDecoder, Utf8CharacterSplitAcrossFeeds) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\xe2\x96", kStart, keys);
  decoder.feed("\x91", kStart + milliseconds(5), keys);
  EXPECT_EQ(keys, Keys{ch(0xB0)});
}

TEST(KeyDecoder, Utf8CharacterCutByTheTimeoutIsDropped) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\xe2\x96", kStart, keys);
  decoder.expire(*decoder.deadline(), keys);
  decoder.feed("\x91x", kStart + milliseconds(500), keys);
  EXPECT_EQ(keys, Keys{ch('x')});
}

TEST(KeyDecoder, SingleByteCharacterSet) {
  // Latin-1, with 0x80..0x9F marked as bytes without a character.
  std::array<char32_t, 128> latin1{};
  for (std::size_t i = 0x20; i < 0x80; ++i) latin1[i] = static_cast<char32_t>(0x80 + i);
  const std::vector<Case> rows = {
      {"e acute", "\xe9", {ch(0x82)}},
      {"degree sign", "\xb0", {ch(0xF8)}},
      {"no cp437 code", "\xa9x", {ch('x')}},
      {"no character in the set", "\x85x", {ch('x')}},
      {"bytes that would be malformed UTF-8", "\xc4\xe9", {ch(0x8E), ch(0x82)}},
      {"ASCII unchanged", "a\x7f", {ch('a'), ch(8)}},
      {"Alt with a character of the set has no PC code", "\x1b\xe9x", {ch('x')}},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.what);
    KeyDecoder decoder(&latin1);
    EXPECT_EQ(decodeBurst(decoder, row.bytes), row.keys);
  }
}

}  // namespace
