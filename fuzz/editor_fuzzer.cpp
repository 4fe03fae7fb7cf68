// Terminal input bytes, split into chunks that arrive at fuzzed times, go through the key
// decoder into the line editor; every key must leave the editor and the screen sound.
//
// Input: a byte for the start row (in the text window), one for the start column (81: a
// wrap pending), one for the decoder's character set, then chunks of
// [length and delay][bytes]; one header value stands for the interrupt signal instead,
// which the terminal turns into the break entry.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/screen/cp437.h"
#include "console/headless/headless_backend.h"
#include "console/keyboard/key_decoder.h"
#include "console/entry/line_editor.h"
#include "console/screen/text_console.h"

namespace {

using std::chrono::milliseconds;

constexpr std::uint8_t kColours = 0x02;  // every cell, as the entry screen draws it

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// The gaps between chunks: around the decoder's Esc timeout, the bell's tone and the
// delay after a break, and far beyond them.
constexpr std::array<Instant, 16> kGaps = {
    Instant::zero(),   Instant::zero(),   Instant::zero(),   Instant::zero(),
    milliseconds(1),   milliseconds(5),   milliseconds(20),  milliseconds(49),
    milliseconds(50),  milliseconds(51),  milliseconds(100), milliseconds(199),
    milliseconds(250), milliseconds(301), milliseconds(1000), milliseconds(10000)};

struct InputOver {};

constexpr std::uint8_t kInterrupt = 0x3F;

struct Chunk {
  Instant at;
  std::string bytes;
  bool interrupt = false;
};

// A console device whose keyboard is the decoder over the fuzzed chunks. It keeps no
// frames, only checks each one it is given.
class FuzzBackend : public ConsoleBackend {
 public:
  FuzzBackend(std::deque<Chunk> chunks, const std::array<char32_t, 128>* highBytes)
      : chunks_(std::move(chunks)), decoder_(highBytes) {}

  void watch(const LineEditor* editor) { editor_ = editor; }
  const std::vector<Key>& delivered() const { return delivered_; }

  void start() override {}
  void present(const ScreenModel& screen, const CursorView& cursor) override {
    require(cursor.row >= 1 && cursor.row <= kScreenRows, "shown cursor row");
    require(cursor.column >= 1 && cursor.column <= kScreenColumns, "shown cursor column");
    if (cursor.visible && editor_ != nullptr)
      require((cursor.shape == CursorShape::HalfBlock) == editor_->insertMode(),
              "cursor shape follows the insert flag");
    checkScreen(screen);
  }
  void bell() override {}
  Instant now() override { return now_; }

  void waitForInput(std::optional<Instant> deadline, std::size_t room,
                    std::vector<Key>& keys) override {
    if (editor_ != nullptr) checkEditor(*editor_);
    const std::size_t first = keys.size();
    while (keys.size() == first) {
      if (!held_.empty()) {
        for (; room > 0 && !held_.empty(); --room) {
          keys.push_back(held_.front());
          held_.pop_front();
        }
        break;
      }
      if (!advance(deadline)) break;
    }
    delivered_.insert(delivered_.end(), keys.begin() + static_cast<std::ptrdiff_t>(first),
                      keys.end());
  }
  bool waitForKeyPress(std::optional<Instant> deadline, std::vector<Key>& keys) override {
    while (held_.empty()) {
      if (!advance(deadline)) return false;
    }
    takeBreak(keys);
    return true;
  }
  void sleepUntil(Instant deadline, std::vector<Key>& keys) override {
    while (now_ < deadline && advance(deadline)) {
      if (takeBreak(keys)) return;
    }
  }
  void discardInput() override { held_.clear(); }

  static void checkScreen(const ScreenModel& screen) {
    require(screen.row() >= 1 && screen.row() <= kScreenRows, "cursor row");
    require(screen.column() >= 1 && screen.column() <= kScreenColumns + 1, "cursor column");
  }

  static void checkEditor(const LineEditor& editor) {
    require(editor.line().size() <= LineEditor::kMaxLength, "line length");
    require(editor.cursorIndex() <= editor.line().size(), "cursor index");
  }

 protected:
  void end(int status) override { throw ProgramEnded{status}; }

 private:
  // Brings in the next chunk or timeout due by the deadline, the keys it completes
  // waiting with the keyboard; false, the clock at the deadline, when none is due.
  bool advance(std::optional<Instant> deadline) {
    std::optional<Instant> next;
    if (!chunks_.empty()) next = chunks_.front().at;
    if (auto due = decoder_.deadline(); due && (!next || *due < *next)) next = due;
    if (!next || (deadline && *next > std::max(*deadline, now_))) {
      if (!deadline) throw InputOver{};
      now_ = std::max(now_, *deadline);
      return false;
    }
    now_ = std::max(now_, *next);
    std::vector<Key> keys;
    if (auto due = decoder_.deadline(); due && *due <= now_) decoder_.expire(now_, keys);
    if (!chunks_.empty() && chunks_.front().at <= now_) {
      if (chunks_.front().interrupt) {
        keys.push_back(Key::breakEntry());
      } else {
        decoder_.feed(chunks_.front().bytes, now_, keys);
      }
      chunks_.pop_front();
    }
    held_.insert(held_.end(), keys.begin(), keys.end());
    return true;
  }
  // A break entry cuts through what the keyboard holds, as the interrupt signal does.
  bool takeBreak(std::vector<Key>& keys) {
    auto found = std::find_if(held_.begin(), held_.end(), [](const Key& k) { return k.isBreak; });
    if (found == held_.end()) return false;
    held_.erase(held_.begin(), found + 1);
    keys.push_back(Key::breakEntry());
    delivered_.push_back(Key::breakEntry());
    return true;
  }

  std::deque<Chunk> chunks_;
  std::deque<Key> held_;  // keys the keyboard holds, not taken yet
  KeyDecoder decoder_;
  Instant now_ = milliseconds(1000);
  const LineEditor* editor_ = nullptr;
  std::vector<Key> delivered_;
};

// Every write is in the one colour pair, or keeps the colours a cell has.
void checkColours(const ScreenModel& screen) {
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c)
      require(screen.cell(r, c).attribute == kColours, "cell colours");
}

// Key-label row: the numbers while the flag is on, blank while off.
void checkKeyLabels(const TextConsole& console) {
  const ScreenModel& screen = console.screen();
  for (int c = 1; c <= kScreenColumns; ++c) {
    std::uint8_t expected = ' ';
    if (console.keyLabels()) {
      if ((c - 1) % 8 == 0) expected = c == 73 ? '1' : static_cast<std::uint8_t>('1' + (c - 1) / 8);
      if (c == 74) expected = '0';
    }
    require(screen.cell(kScreenRows, c).code == expected, "key-label row");
  }
}

// The line on the screen from its start cell, which the cursor cell and index give, and
// blanks after it: nothing is ever written below a line being edited.
void checkShownLine(const TextConsole& console, const LineEditor& editor) {
  const ScreenModel& screen = console.screen();
  int cursorCell = (screen.row() - 1) * kScreenColumns + screen.column() - 1;
  int start = cursorCell - static_cast<int>(editor.cursorIndex());
  const std::string& line = editor.line();
  int end = start + static_cast<int>(line.size());
  constexpr int kWindowEnd = kLastScrollingRow * kScreenColumns;
  require(end <= kWindowEnd || line.empty(), "line inside the text window");
  auto code = [&](int cell) {
    return screen.cell(cell / kScreenColumns + 1, cell % kScreenColumns + 1).code;
  };
  for (int cell = std::max(start, 0); cell < end; ++cell)
    require(code(cell) == static_cast<std::uint8_t>(line[static_cast<std::size_t>(cell - start)]), "shown line");
  int tailEnd = std::min(end + static_cast<int>(LineEditor::kMaxLength), kWindowEnd);
  for (int cell = end; cell < tailEnd; ++cell) require(code(cell) == ' ', "blank tail");
}

// A glyph is typed whatever its code: it neither toggles nor ends insert mode.
bool togglesInsert(const Key& key) {
  if (key.isGlyph) return false;
  return key.isCharacter() ? key.code == 18 : key.scan == scancode::Ins;
}

bool endsInsert(const Key& key) {
  if (key.isBreak) return true;
  if (key.isGlyph) return false;
  if (key.isCharacter()) {
    switch (key.code) {
      case 2: case 3: case 5: case 6: case 10: case 11: case 13: case 14: case 21: case 27:
      case 28: case 29:
        return true;
      default:
        return false;
    }
  }
  namespace s = scancode;
  for (std::uint8_t scan : {s::Left, s::Right, s::Home, s::End, s::CtrlLeft, s::CtrlRight,
                            s::CtrlEnd})
    if (key.scan == scan) return true;
  return false;
}

void prepare(TextConsole& console, int row, int column) {
  console.setColor(2, 0);
  console.clearScreen();
  if (column > kScreenColumns) {
    console.locate(row, kScreenColumns);
    console.writeText("?");
  } else {
    console.locate(row, column);
  }
}

// The next line starts below the whole finished one, not below the row Enter was pressed
// on, so that nothing but blanks follows a line being edited.
void nextLine(TextConsole& console, LineEditor& finished) {
  finished.handleKey(Key::extended(scancode::End));
  console.newLine();
}

// The editor as the entry runs it: keys from the keyboard, typed-ahead groups included.
void editFromKeyboard(TextConsole& console, FuzzBackend& backend) {
  for (;;) {
    LineEditor editor(console);
    backend.watch(&editor);
    std::string line = editor.editLine();
    backend.watch(nullptr);
    require(line == editor.line() && line.size() <= LineEditor::kMaxLength, "finished line");
    require(!editor.insertMode(), "Enter ends insert mode");
    checkKeyLabels(console);
    checkShownLine(console, editor);
    nextLine(console, editor);
  }
}

// The same keys one at a time, checked after each.
void editKeyByKey(TextConsole& console, const std::vector<Key>& keys) {
  auto editor = std::make_optional<LineEditor>(console);
  for (const Key& key : keys) {
    bool insertBefore = editor->insertMode();
    bool finished = editor->handleKey(key);
    FuzzBackend::checkEditor(*editor);
    FuzzBackend::checkScreen(console.screen());
    checkKeyLabels(console);
    checkShownLine(console, *editor);
    bool expected = endsInsert(key) ? false : togglesInsert(key) ? !insertBefore : insertBefore;
    require(editor->insertMode() == expected, "insert flag");
    if (finished) {
      nextLine(console, *editor);
      editor.emplace(console);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto header = [&](std::size_t i) { return i < size ? data[i] : std::uint8_t{0}; };
  int row = 1 + header(0) % kLastScrollingRow;
  int column = 1 + header(1) % (kScreenColumns + 1);
  std::array<char32_t, 128> codePage{};
  for (std::size_t b = 0x80; b <= 0xFF; ++b)
    codePage[b - 0x80] = cp437ToUnicode(static_cast<std::uint8_t>(b));
  codePage[0x7F] = 0;  // a byte without a character
  const std::array<char32_t, 128>* highBytes = (header(2) & 1) ? &codePage : nullptr;

  std::deque<Chunk> chunks;
  Instant at = milliseconds(1000);
  for (std::size_t i = 3; i < size;) {
    std::uint8_t control = data[i++];
    at += kGaps[control >> 4];
    if (control == kInterrupt) {
      chunks.push_back({at, {}, true});
      continue;
    }
    std::size_t length = std::min<std::size_t>((control & 0x0F) + 1, size - i);
    chunks.push_back({at, std::string(reinterpret_cast<const char*>(data + i), length)});
    i += length;
  }

  FuzzBackend keyboard(std::move(chunks), highBytes);
  TextConsole console(keyboard);
  prepare(console, row, column);
  try {
    editFromKeyboard(console, keyboard);
  } catch (const InputOver&) {
  } catch (const ProgramEnded& end) {
    require(end.status == 0, "exit status after a break");
  }
  checkColours(console.screen());

  FuzzBackend silent({}, nullptr);
  TextConsole second(silent);
  prepare(second, row, column);
  try {
    editKeyByKey(second, keyboard.delivered());
  } catch (const InputOver&) {
  }
  checkColours(second.screen());
  return 0;
}
