/*
 * Checks a one-line editor on a text console without a real screen: what each key does to the
 * line, the cursor, insert mode, the bell and the cells shown. The key tables pass keys straight
 * to handleKey, one at a time, and compare the end state. Other tests script keys with delays in
 * the backend and let editLine read them, which is where grouping of typed-ahead characters,
 * waiting and breaks show up. The editor takes the console's cursor as the start of its line, so
 * colours and position must be set before it is made.
 */
#include "console/entry/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/entry/amount_entry.h"
#include "headless_fixture.h"

namespace {

using std::chrono::seconds;
using Keys = std::vector<Key>;
namespace s = scancode;

// The cast goes through an unsigned byte so that code page characters such as 0x9A keep their code
// where char is signed.
Key ch(char c) { return Key::character(static_cast<std::uint8_t>(c)); }
Key ext(int scan) { return Key::extended(static_cast<std::uint8_t>(scan)); }
// Gives the very key that the control character has: H is 0x48 and becomes 8, the same as
// kBackspace, and M becomes 13, the same as kEnter.
Key ctrl(char c) { return Key::character(static_cast<std::uint8_t>(c & 0x1F)); }

const Key kEnter = ch('\r');
const Key kBackspace = ch('\b');
const Key kTab = ch('\t');
const Key kEsc = ch('\x1B');
const Key kLeft = ext(s::Left);
const Key kRight = ext(s::Right);
const Key kHome = ext(s::Home);
const Key kEnd = ext(s::End);
const Key kIns = ext(s::Ins);
const Key kDel = ext(s::Del);

void append(Keys& out, std::string_view text) {
  for (char c : text) out.push_back(ch(c));
}
void append(Keys& out, Key key) { out.push_back(key); }

// A key script: texts stand for their character keys.
template <typename... Parts>
Keys keys(const Parts&... parts) {
  // The comma fold below runs from left to right, so the keys stand in the order of the arguments.
  Keys out;
  (append(out, parts), ...);
  return out;
}

// The cell of a cursor index on a line that starts at (row, column).
std::pair<int, int> cellOf(int row, int column, std::size_t index) {
  // From column 35, index 45 gives 34 + 45 = 79 and so column 80 of the same row; index 46 gives
  // 80, which is column 1 of the next row. It knows nothing of scrolling, so it holds only while
  // the line stays on the screen.
  int offset = column - 1 + static_cast<int>(index);
  return {row + offset / kScreenColumns, offset % kScreenColumns + 1};
}

// From column 35 there are 46 cells up to column 80, which is why 46 characters are used wherever
// a line has to fill its first row.
constexpr int kRow = 13;
constexpr int kColumn = 35;

// The entry screen's colours and the cursor at its typing cell.
void toEntryCell(TextConsole& console) {
  // The colours come before the clear because the blank cells take the colours set at that time,
  // and the cursor is placed last.
  console.setColor(2, 0);
  console.clearScreen();
  console.locate(kRow, kColumn);
}

struct EntryBench {
  // The body runs after both members are built, so the console is ready. The backend has to stay
  // declared ahead of the console, which is built from a reference to it.
  EntryBench() { toEntryCell(console); }
  HeadlessBackend backend;
  TextConsole console{backend};
};

class LineEditorTest : public HeadlessConsole {
 protected:
  LineEditorTest() { toEntryCell(console); }
  // Counts from the start of the test, so a check on a single key has to compare the count before
  // and after.
  std::size_t beeps() const { return backend.bells().size(); }
};

// All four values are compared in every row, so a row about the cursor also fails on a stray beep
// or a changed insert mode.
struct Outcome {
  std::string line;
  std::size_t cursor;
  bool insert;
  std::size_t beeps;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The length is printed as well because blanks at the end of a line, as Right and Tab make them,
// are hard to see.
void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "line \"" << o.line << "\" (" << o.line.size() << "), cursor " << o.cursor
      << (o.insert ? ", insert" : ", overwrite") << ", " << o.beeps << " beeps";
}

// Hands the keys to a fresh editor one by one and checks that the screen shows the line
// with the cursor on the cell of its index.
Outcome runKeys(const Keys& script) {
  EntryBench bench;
  const ScreenModel& screen = bench.console.screen();
  LineEditor editor(bench.console);
  // True would mean that the line is finished, so scripts for this function must not contain
  // Enter.
  for (const Key& key : script) EXPECT_FALSE(editor.handleKey(key)) << "finished early";
  const std::string& line = editor.line();
  // Runs one cell past the end, which must be blank: a deletion that left the old last character
  // on the screen is caught there. Even a line of 255 characters ends at row 16, since (34 + 255)
  // / 80 is 3, so the screen does not scroll and cellOf holds.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    auto [row, column] = cellOf(kRow, kColumn, i);
    EXPECT_EQ(static_cast<char>(screen.cell(row, column).code), i < line.size() ? line[i] : ' ')
        << "index " << i;
  }
  EXPECT_EQ(std::pair(screen.row(), screen.column()), cellOf(kRow, kColumn, editor.cursorIndex()))
      << "cursor cell";
  return {line, editor.cursorIndex(), editor.insertMode(), bench.backend.bells().size()};
}

struct Row {
  const char* what;
  Keys keys;
  Outcome out;
};

void expectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(runKeys(row.keys), row.out);
  }
}

const std::string kFull(LineEditor::kMaxLength, '1');

// Backspace takes the character before the cursor, but at index 0 the one under it: with the
// cursor at the start, 123 becomes 23. Backspace and Del leave insert mode as it is, while
// deleting to the end and clearing the line switch it off.
TEST(LineEditorKeyTable, DeletionKeys) {
  expectRows({
      {"Backspace deletes before the cursor", keys("123", kBackspace), {"12", 2, false, 0}},
      {"Backspace inside the line", keys("123", kLeft, kBackspace), {"13", 1, false, 0}},
      {"Backspace at index 0 deletes under the cursor", keys("123", kHome, kBackspace),
       {"23", 0, false, 0}},
      {"Backspace on an empty line", keys(kBackspace), {"", 0, false, 0}},
      {"Ctrl+H is Backspace", keys("123", ctrl('H')), {"12", 2, false, 0}},
      {"Backspace keeps insert mode", keys(kIns, "12", kBackspace), {"1", 1, true, 0}},
      {"Del deletes under the cursor", keys("123", kHome, kRight, kDel), {"13", 1, false, 0}},
      {"Del at the end", keys("123", kDel), {"123", 3, false, 0}},
      {"Del keeps insert mode", keys("123", kHome, kIns, kDel), {"23", 0, true, 0}},
      {"Ctrl+End deletes to the end", keys("12345", kHome, kRight, kRight, ext(s::CtrlEnd)),
       {"12", 2, false, 0}},
      {"Ctrl+E is Ctrl+End and ends insert mode", keys("12345", kLeft, kLeft, kIns, ctrl('E')),
       {"123", 3, false, 0}},
      {"Esc clears the line", keys("123", kLeft, kEsc), {"", 0, false, 0}},
      {"Ctrl+U is Esc and ends insert mode", keys(kIns, "123", ctrl('U')), {"", 0, false, 0}},
  });
}

// Right past the end makes the line longer by a real blank, so 5 becomes a line of two characters;
// inside the line it only moves. Moving the cursor ends insert mode, and even Ctrl+J does so
// though it changes nothing else. A second Ins also switches it off.
TEST(LineEditorKeyTable, CursorMovesAndInsertMode) {
  expectRows({
      {"Right at the end appends a blank", keys("5", kRight), {"5 ", 2, false, 0}},
      {"Right inside the line only moves", keys("5", kHome, kRight), {"5", 1, false, 0}},
      {"Ctrl+\\ is Right", keys("5", ctrl('\\'), kHome, ctrl('\\')), {"5 ", 1, false, 0}},
      {"Left at the start", keys(kLeft, "7", kHome, kLeft), {"7", 0, false, 0}},
      {"Ctrl+] is Left", keys("12", ctrl(']')), {"12", 1, false, 0}},
      {"Home and End", keys("123", kHome, "9", kEnd), {"923", 3, false, 0}},
      {"Ctrl+K is Home, Ctrl+N is End", keys("123", ctrl('K'), "9", ctrl('N')),
       {"923", 3, false, 0}},
      {"Ins inserts between characters", keys("15", kLeft, kIns, "0"), {"105", 2, true, 0}},
      {"Ctrl+R is Ins", keys("15", kLeft, ctrl('R'), "0"), {"105", 2, true, 0}},
      {"Ins twice is overwrite again", keys("15", kLeft, kIns, kIns, "0"), {"10", 2, false, 0}},
      {"after Left typing replaces", keys("15", kLeft, kIns, "0", kLeft, "9"),
       {"195", 2, false, 0}},
      {"after Home typing replaces", keys("15", kIns, kHome, "9"), {"95", 1, false, 0}},
      {"Right ends insert mode", keys("15", kHome, kIns, kRight, "9"), {"19", 2, false, 0}},
      {"End ends insert mode", keys("15", kHome, kIns, kEnd), {"15", 2, false, 0}},
      {"Ctrl+J does nothing but end insert mode", keys("12", kLeft, kIns, ctrl('J')),
       {"12", 1, false, 0}},
      {"Ctrl+T keeps insert mode", keys("12", kLeft, kIns, ctrl('T'), "0"), {"102", 2, true, 0}},
  });
}

TEST(LineEditorKeyTable, WordMoves) {
  // The words start at 0, 3 and 7 and the end is 8. From the end, word left goes to 7, 3 and 0 and
  // then stays; from the start, word right goes to 3, 7 and 8 and then stays.
  const std::string text = "12 345,6";
  const Key wordLeft = ext(s::CtrlLeft);
  const Key wordRight = ext(s::CtrlRight);
  // Letters and digits make up words; the blank, comma, dot and the code page character 0x9A
  // separate them. In the last row Ins is pressed twice and still ends up off, because each word
  // move clears it.
  expectRows({
      {"left onto the last word", keys(text, wordLeft), {text, 7, false, 0}},
      {"left over a comma", keys(text, wordLeft, wordLeft), {text, 3, false, 0}},
      {"left to the start", keys(text, wordLeft, wordLeft, wordLeft, wordLeft), {text, 0, false, 0}},
      {"left from inside a word to its start", keys(text, kHome, kRight, kRight, kRight, kRight,
                                                    wordLeft), {text, 3, false, 0}},
      {"Ctrl+B is Ctrl+Left", keys(text, ctrl('B'), ctrl('B')), {text, 3, false, 0}},
      {"right onto the next word", keys(text, kHome, wordRight), {text, 3, false, 0}},
      {"right from inside a word", keys(text, kHome, kRight, kRight, kRight, kRight, wordRight),
       {text, 7, false, 0}},
      {"right to the end", keys(text, kHome, wordRight, wordRight, wordRight, wordRight),
       {text, 8, false, 0}},
      {"Ctrl+F is Ctrl+Right", keys(text, kHome, ctrl('F'), ctrl('F')), {text, 7, false, 0}},
      {"blanks before the first word", keys("  12", kHome, wordRight), {"  12", 2, false, 0}},
      {"letters are word characters, a dot is not", keys("ab.CD9", wordLeft),
       {"ab.CD9", 3, false, 0}},
      {"a code page character is no word character", keys("1\x9A" "2", wordLeft),
       {"1\x9A" "2", 2, false, 0}},
      {"word moves end insert mode", keys(text, kIns, wordLeft, kIns, wordRight),
       {text, 8, false, 0}},
  });
}

// Tab writes blanks up to the next multiple of 8 and does not just move the cursor: from index 3
// it adds five, from index 8 a full eight. In overwrite mode it replaces what it passes, so eight
// digits vanish and the 9 stays. In insert mode it pushes the rest along: 19 with the cursor
// between the digits gets seven blanks.
TEST(LineEditorKeyTable, Tab) {
  expectRows({
      {"from index 0: eight blanks", keys(kTab), {std::string(8, ' '), 8, false, 0}},
      {"to the next multiple of 8", keys("123", kTab), {"123     ", 8, false, 0}},
      {"from a multiple of 8: eight more", keys("12345678", kTab),
       {"12345678        ", 16, false, 0}},
      {"overwrites in overwrite mode", keys("123456789", kHome, kTab),
       {"        9", 8, false, 0}},
      {"inserts in insert mode", keys("19", kLeft, kIns, kTab), {"1       9", 8, true, 0}},
      {"Ctrl+I is Tab", keys("1234567", ctrl('I')), {"1234567 ", 8, false, 0}},
  });
}

TEST(LineEditorKeyTable, TheLengthLimit) {
  // The limit counts characters, not cursor positions, so the last character of a full line can
  // still be replaced and the cursor then stands at 255, behind it.
  const std::string lastReplaced = std::string(LineEditor::kMaxLength - 1, '1') + "7";
  // Only growth is refused. Overwriting and an overwriting Tab leave the length at 255 and pass
  // without a beep, while a character at the end, an insert, or the blank that Right would append
  // each beep and change nothing.
  expectRows({
      {"the 256th character beeps", keys(kFull, "2"), {kFull, 255, false, 1}},
      {"overwrite inside a full line", keys(kFull, kHome, "9"), {std::string("9") + kFull.substr(1), 1, false, 0}},
      {"overwrite of the last character", keys(kFull, kLeft, "7"), {lastReplaced, 255, false, 0}},
      {"insert into a full line beeps", keys(kFull, kHome, kIns, "9"), {kFull, 0, true, 1}},
      {"Right at the end of a full line beeps", keys(kFull, kRight), {kFull, 255, false, 1}},
      {"Tab inside a full line overwrites", keys(kFull, kHome, kTab),
       {std::string(8, ' ') + kFull.substr(8), 8, false, 0}},
  });
}

// Keys without an editing meaning: a beep or silence, and nothing else changes.
TEST_F(LineEditorTest, KeysWithoutMeaningBeepOrStaySilent) {
  const Keys beeping = {
      ext(s::Up), ext(s::Down), ext(s::PgUp), ext(s::PgDn), ext(s::CtrlHome), ext(s::CtrlPgUp),
      ext(s::CtrlPgDn), ext(s::ShiftTab), ctrl('G'), ctrl('L'), ctrl('^'), ctrl('_'),
      ext(s::CtrlTwo), ext(s::CtrlPrtSc), ext(s::altLetter('q')), ext(s::altLetter('p')),
      ext(s::altLetter('a')), ext(s::altLetter('l')), ext(s::altLetter('z')),
      ext(s::altLetter('m')), ext(s::Alt1), ext(0x81) /* Alt+0 */, ext(s::AltMinus),
      ext(s::AltEquals), ext(s::ShiftF1 + 4), ext(s::CtrlF1), ext(s::AltF1 + 9),
      ext(s::ShiftF11), ext(s::CtrlF12), ext(s::AltF12),
  };
  const Keys silent = {
      ext(s::F1), ext(s::F10), ext(s::F11), ext(s::F12), ext(s::CtrlUp), ext(s::CtrlIns),
      ext(s::CtrlDel), ext(s::AltLeft), ext(s::AltDel), ext(0x01) /* Alt+Esc */,
      ext(0x0E) /* Alt+Backspace */, ext(0x1A) /* Alt+[ */, ext(0x1C) /* Alt+Enter */,
      ext(0x27) /* Alt+; */, ext(0x33) /* Alt+, */, ext(0xFF),
  };
  auto check = [&](const Keys& list, std::size_t beepsEach) {
    for (const Key& key : list) {
      SCOPED_TRACE(testing::Message() << "code " << int{key.code} << " scan 0x" << std::hex
                                      << int{key.scan});
      LineEditor editor(console);
      // The starting state is chosen to give a wrong action away: with the cursor between two
      // characters and insert mode on, a key taken for a move, a deletion or an insert alters at
      // least one of the values checked below.
      for (const Key& k : keys("12", kLeft, kIns)) editor.handleKey(k);
      console.pauseSeconds(1);  // typed one by one, each long after the last one's tone
      std::size_t before = beeps();
      EXPECT_FALSE(editor.handleKey(key));
      // Exactly one or none: a key that beeped twice would fail as well as one that stayed silent.
      EXPECT_EQ(beeps() - before, beepsEach);
      EXPECT_EQ(editor.line(), "12");
      EXPECT_EQ(editor.cursorIndex(), 1u);
      EXPECT_TRUE(editor.insertMode());
    }
  };
  check(beeping, 1);
  check(silent, 0);
}

TEST_F(LineEditorTest, EnterFinishesTheWholeLineWhereverTheCursorStands) {
  for (Key finish : {kEnter, ctrl('M')}) {
    LineEditor editor(console);
    // Cursor at index 0 and insert mode on, so the checks show that Enter neither cuts the line at
    // the cursor nor leaves the mode on.
    for (const Key& k : keys("1 2", kHome, kIns)) editor.handleKey(k);
    EXPECT_TRUE(editor.handleKey(finish));
    EXPECT_EQ(editor.line(), "1 2");
    EXPECT_FALSE(editor.insertMode());
  }
  LineEditor editor(console);
  // Esc after a typed digit empties the line but does not end the entry; the Enter after it gives
  // back an empty string.
  backend.scriptKey(ch('9'));
  backend.scriptKey(kEsc, seconds(1));
  backend.scriptKey(kEnter, seconds(1));
  EXPECT_EQ(editor.editLine(), "");
}

TEST_F(LineEditorTest, CursorIsAHalfBlockWhileWaitingInInsertMode) {
  struct Recording : HeadlessBackend {
    void present(const ScreenModel& screen, const CursorView& cursor) override {
      // The base class still has to do its own work, and the shape is noted only for a visible
      // cursor, which the editor shows while it waits for a key.
      HeadlessBackend::present(screen, cursor);
      if (cursor.visible) shapes.push_back(cursor.shape);
    }
    std::vector<CursorShape> shapes;
  } recording;
  TextConsole con(recording);
  // With one second between the keys the editor waits five times, once before each key. Ins takes
  // effect from the third wait on, and Left ends insert mode before the fifth, which gives the
  // order of shapes expected below.
  for (Key key : keys("1", kIns, "2", kLeft, kEnter)) recording.scriptKey(key, seconds(1));
  LineEditor(con).editLine();
  using enum CursorShape;
  EXPECT_EQ(recording.shapes,
            (std::vector{Underline, Underline, HalfBlock, HalfBlock, Underline}));
}

TEST_F(LineEditorTest, CtrlTTogglesTheKeyLabelLineWithoutMovingTheCursor) {
  LineEditor editor(console);
  for (const Key& k : keys("12", kLeft)) editor.handleKey(k);
  // Changed after typing to show that the label line is drawn in the colours set at the time of
  // the key. Attribute 0x71 is foreground 1 on background 7, the low three bits of 15.
  console.setColor(1, 15);
  editor.handleKey(ctrl('T'));
  // Ten labels of eight columns fill the 80 columns exactly.
  std::string labels = "1       2       3       4       5       6       7       8       9       10      ";
  EXPECT_EQ(text(25, 1, 80), labels);
  EXPECT_EQ(attribute(25, 9), 0x71);
  EXPECT_EQ(attribute(25, 80), 0x71);
  EXPECT_EQ(console.row(), kRow);
  EXPECT_EQ(console.column(), kColumn + 1);
  EXPECT_EQ(editor.line(), "12");
  EXPECT_EQ(beeps(), 0u);
  // Kept across a clear while on, as the whole run's setting.
  console.setColor(2, 0);
  console.clearScreen();
  EXPECT_EQ(text(25, 1, 80), labels);
  // A new editor switches off what the earlier one switched on, so the state belongs to the
  // console and not to an editor.
  LineEditor(console).handleKey(ctrl('T'));
  EXPECT_EQ(text(25, 1, 80), std::string(80, ' '));
  console.clearScreen();
  EXPECT_EQ(text(25, 1, 80), std::string(80, ' '));
}

// Characters typed ahead are placed in groups of up to 16; a group that would pass the
// limit is refused whole.
TEST(LineEditorGroups, TypedAheadCharactersArePlacedInGroups) {
  // 300 digits in runs of ten, so a piece taken from the wrong place would mostly show different
  // digits.
  const std::string d = [] {
    std::string digits;
    for (int i = 0; i < 30; ++i) digits += "0123456789";
    return digits;
  }();
  struct Case {
    const char* what;
    std::vector<Keys> bursts;  // the keys of one burst arrive at the same instant
    std::string line;
    std::size_t beeps;
  };
  // The first row in numbers: 15 groups of 16 make 240. Another 16 would make 256, so three groups
  // are refused with a beep each and use up the input to 288; the last 12 digits then fit and the
  // line ends at 252. In the second row 230 + 16 = 246 fits, and 246 + 14 = 260 does not. One by
  // one, five characters still fit after 250 and the other five beep singly.
  const Case cases[] = {
      {"a paste of 300: 15 groups, three refused, the last 12 fit", {keys(d)},
       d.substr(0, 240) + d.substr(288), 3},
      {"230, then 30 at once: 16 fit, the other 14 are refused", {keys(d.substr(0, 230)),
       keys(d.substr(230, 30))}, d.substr(0, 246), 1},
      {"250, then 10 at once: refused with one beep", {keys(d.substr(0, 250)),
       keys(d.substr(250, 10))}, d.substr(0, 250), 1},
      {"250, then 10 one by one: placed up to the limit", [&] {
         std::vector<Keys> b{keys(d.substr(0, 250))};
         for (char c : d.substr(250, 10)) b.push_back(keys(std::string(1, c)));
         return b;
       }(), d.substr(0, 255), 5},
      {"a group is placed before the editing key that follows it", {keys("12", kHome, "9")},
       "92", 0},
      {"a group refused before an editing key", {keys(d.substr(0, 250)),
       keys("abcdef", kHome, "x")}, std::string("x") + d.substr(1, 249), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessBackend backend;
    TextConsole console(backend);
    console.locate(kRow, kColumn);
    // Bursts far enough apart for the bell of a refused group to end in between.
    for (const Keys& burst : c.bursts) {
      // The first key of a burst comes a second after the burst before it and the rest follow with
      // no delay, so they are waiting together when the editor reads.
      Instant delay = seconds(1);
      for (const Key& key : burst) {
        backend.scriptKey(key, delay);
        delay = Instant::zero();
      }
    }
    backend.scriptKey(kEnter, seconds(1));
    EXPECT_EQ(LineEditor(console).editLine(), c.line);
    EXPECT_EQ(backend.bells().size(), c.beeps);
  }
}

TEST_F(LineEditorTest, RedrawAfterADeleteBlanksTheOldTailInTheCurrentColours) {
  console.setColor(1, 15);
  console.clearScreen();
  console.setColor(2, 0);
  console.locate(kRow, kColumn);
  LineEditor editor(console);
  // The screen was cleared in 0x71 and the text is typed in 0x02, so the attributes tell which
  // cells the editor wrote. Del shortens the line from five characters to four and has to blank
  // the fifth cell.
  for (const Key& k : keys("12345", kHome, kDel)) editor.handleKey(k);
  EXPECT_EQ(text(kRow, kColumn, 6), "2345  ");
  console.setColor(10, 0);
  // The cursor is at index 0, so all four characters go. Their cells take the new colour 0x0A,
  // while the fifth was blanked earlier and must not be written again, and the sixth was never
  // part of the line.
  editor.handleKey(ext(s::CtrlEnd));
  EXPECT_EQ(text(kRow, kColumn, 5), "     ");
  for (int c = kColumn; c < kColumn + 4; ++c) EXPECT_EQ(attribute(kRow, c), 0x0A) << c;
  EXPECT_EQ(attribute(kRow, kColumn + 4), 0x02) << "blanked by the first delete";
  EXPECT_EQ(attribute(kRow, kColumn + 5), 0x71) << "never written";
  EXPECT_EQ(console.column(), kColumn);
}

TEST_F(LineEditorTest, ALongLineWrapsAtColumn80) {
  LineEditor editor(console);
  for (const Key& k : keys(std::string(46, 'a'))) editor.handleKey(k);
  EXPECT_EQ(text(kRow, 80, 1), "a");
  EXPECT_EQ(console.row(), kRow + 1) << "the cell after column 80 is column 1 below";
  EXPECT_EQ(console.column(), 1);
  // The cursor goes from index 48 back to 45, across the row end to column 80. Backspace then
  // removes one of the 46 letters a, so b moves up into column 80 and c into column 1 of the row
  // below.
  for (const Key& k : keys("bc", kLeft, kLeft, kLeft)) editor.handleKey(k);
  EXPECT_EQ(text(kRow + 1, 1, 3), "bc ");
  EXPECT_EQ(console.row(), kRow);
  EXPECT_EQ(console.column(), 80);
  editor.handleKey(kBackspace);
  EXPECT_EQ(text(kRow, 79, 2), "ab");
  EXPECT_EQ(text(kRow + 1, 1, 2), "c ") << "the rest moves back over the row end";
}

TEST_F(LineEditorTest, ALineAtTheBottomScrollsTheTextWindow) {
  // The label line takes row 25, which leaves row 24 as the last row of the text window.
  console.setKeyLabels(true);
  console.locate(1, 1);
  // A mark on row 1 that disappears as soon as the window scrolls.
  console.writeText("top");
  console.locate(24, kColumn);
  LineEditor editor(console);
  // 45 letters reach column 79 and leave the cursor on column 80 of row 24, so nothing scrolls
  // yet; the next character needs a cell below.
  for (const Key& k : keys(std::string(45, 'a'))) editor.handleKey(k);
  EXPECT_EQ(text(1, 1, 3), "top");
  editor.handleKey(ch('b'));
  // The cursor's cell after column 80 lies below the window: it scrolls.
  EXPECT_EQ(text(23, 79, 2), "ab");
  EXPECT_EQ(console.row(), 24);
  EXPECT_EQ(console.column(), 1);
  EXPECT_NE(text(1, 1, 3), "top");
  EXPECT_EQ(text(25, 1, 2), "1 ") << "row 25 does not scroll";
  // The editor has to move its start row along with the scroll. With the old row it would blank
  // row 24 and leave the text on row 23 standing.
  editor.handleKey(kEsc);
  EXPECT_EQ(console.row(), 23) << "the start cell moved up with the window";
  EXPECT_EQ(console.column(), kColumn);
  EXPECT_EQ(text(23, kColumn, 46), std::string(46, ' '));
}

TEST_F(LineEditorTest, EnterOnAnEarlierRowOfAWrappedLineAnswersBelowTheCursor) {
  // The prompt with its question mark and blank takes 17 cells, from column 18 to 34, so typing
  // starts at column 35.
  console.locate(13, 18);
  type("1," + std::string(98, '2'));  // 46 on row 13, 54 on row 14
  // Home puts the cursor back on row 13 before Enter, so the refusal goes to row 14 and covers
  // only the first 15 cells of the typed text there. The digits behind it stay, which is why the
  // check reads 22 after the message.
  press(kHome);
  press(kEnter);
  backend.scriptKey(ch('7'), seconds(1));
  backend.scriptKey(kEnter, seconds(1));
  EXPECT_EQ(readAmount(console, "Zadejte castku "), 7.0f);
  EXPECT_EQ(text(14, 1, 17), "Redo from start22") << "over the line's second row";
  EXPECT_EQ(text(15, 1, 18), "Zadejte castku ? 7");
}

TEST(LineEditorBreak, WritesAfterTheTypedTextInTheCellsColoursAndEndsAfterOneKey) {
  struct Case {
    Key breakKey;
    std::string typed;
    std::pair<int, int> breakCell;
  };
  // The break text belongs behind the typed text, though the cursor is at index 0 by then. With 46
  // characters the first row is full and the text starts at column 1 of the next.
  const Case cases[] = {
      {ctrl('C'), "12", {kRow, kColumn + 2}},
      {Key::breakEntry(), "12", {kRow, kColumn + 2}},
      {ctrl('C'), std::string(46, '3'), {kRow + 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Both ways are needed to show the wait: with a key the program ends with status 0, and
    // without one the script runs out while the editor is still asking.
    for (bool keyGiven : {false, true}) {
      HeadlessBackend b;
      TextConsole con(b);
      con.setColor(1, 15);
      con.clearScreen();
      con.setColor(2, 0);
      con.locate(kRow, kColumn);
      b.scriptText(c.typed);
      // Home and Ins move the cursor away and turn on insert mode, so a break that wrote at the
      // cursor or pushed the text along would be seen.
      b.scriptKey(kHome, seconds(1));
      b.scriptKey(kIns);
      b.scriptKey(c.breakKey, seconds(1));
      if (keyGiven) b.scriptKey(ch('q'), seconds(2));
      LineEditor editor(con);
      try {
        editor.editLine();
        ADD_FAILURE() << "the break must not give a line";
      } catch (const ProgramEnded& end) {
        EXPECT_TRUE(keyGiven);
        EXPECT_EQ(end.status, 0);
      } catch (const ScriptExhausted&) {
        EXPECT_FALSE(keyGiven) << "waits for one more key";
      }
      auto [row, column] = c.breakCell;
      const ScreenModel& screen = con.screen();
      std::string shown;
      for (int i = 0; i < 7; ++i) shown += static_cast<char>(screen.cell(row, column + i).code);
      EXPECT_EQ(shown, "*Break*");
      // The typing colours are 2 on 0, but the cell still has the colours of the clear, 0x71, and
      // the break text has to keep them.
      EXPECT_EQ(screen.cell(row, column).attribute, 0x71);
      EXPECT_EQ(screen.cell(row + 1, 1).code, 'H');
    }
  }
}

}  // namespace
