/*
 * Connects the console to the page's JavaScript. Output leaves as one complete frame, while input
 * is pulled: takeEvents drains the page's collected presses into keyboard_, and the waiting
 * methods alternate that with a deadline test and pageWait, which lets the page run. A break
 * travels apart in breakPressed_, so it gets through even where ordinary keys stay queued.
 * Deadlines are readings of the same clock as now().
 */
#include "console/browser/browser_backend.h"

#include <emscripten.h>

#include <array>
#include <chrono>
#include <string>

#include "console/browser/browser_keys.h"
#include "console/screen/cp437.h"

// The page's side of each call is in web/page.js (Module.page).
// clang-format off
EM_JS(void, pagePresent, (const std::uint8_t* cells, const char* text, int cursorVisible,
                          int halfBlock, int row, int column), {
  Module.page.present(HEAPU8.subarray(cells, cells + 4000), UTF8ToString(text),
                      cursorVisible !== 0, halfBlock !== 0, row, column);
});
EM_JS(void, pageBell, (double milliseconds), { Module.page.bell(milliseconds); });
EM_ASYNC_JS(void, pageWait, (double deadline), { await Module.page.waitForEvent(deadline); });
// Fills both buffers for the next press; stringToUTF8 cuts a name that does not fit and closes it
// with NUL.
EM_JS(int, pageNextEvent, (char* code, int codeSize, char* name, int nameSize), {
  return Module.page.nextEvent((c, n) => {
    stringToUTF8(c, code, codeSize);
    stringToUTF8(n, name, nameSize);
  });
});
// The program's last wait: nothing runs any more, and the page shows its end.
EM_ASYNC_JS(void, pageEnd, (int status), {
  Module.page.end(status);
  await new Promise(function () {});
});
// clang-format on

namespace {

// The bits of pageNextEvent's answer; no event at all is -1. The character typed, if any,
// stands above the bits.
constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kPasted = 16;
// For example, A with Shift arrives as 65 * 32 + 1 = 2081; shifting right by 5 gives back 65.
constexpr int kCharacterShift = 5;

// The longest key place or key name the browser reports, with room to spare.
constexpr int kNameSize = 32;

}  // namespace

void BrowserBackend::present(const ScreenModel& screen, const CursorView& cursor) {
  // Code and attribute for each cell, 25 * 80 * 2 = 4000 bytes; pagePresent has that length
  // written out, so both must change together.
  std::array<std::uint8_t, kScreenRows * kScreenColumns * 2> cells{};
  std::string text;
  std::size_t i = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& cell = screen.cell(row, column);
      cells[i++] = cell.code;
      cells[i++] = cell.attribute;
      appendUtf8(text, cp437ToUnicode(cell.code));
    }
    text += '\n';
  }
  pagePresent(cells.data(), text.c_str(), cursor.visible, cursor.shape == CursorShape::HalfBlock,
              cursor.row, cursor.column);
}

void BrowserBackend::bell() {
  pageBell(std::chrono::duration<double, std::milli>(kToneLength).count());
}

Instant BrowserBackend::now() {
  return std::chrono::duration_cast<Instant>(
      std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

void BrowserBackend::takeEvents() {
  char code[kNameSize];
  char name[kNameSize];
  std::vector<Key> keys;
  for (int event; (event = pageNextEvent(code, kNameSize, name, kNameSize)) >= 0;) {
    // Counted before translation, so a press with no PC key still ends waitForKeyPress.
    ++presses_;
    const auto character = static_cast<char32_t>(event >> kCharacterShift);
    if (event & kPasted) {
      appendPastedCharacter(character, keys);
      continue;
    }
    BrowserKeyPress press{code, name, character, (event & kShift) != 0, (event & kCtrl) != 0,
                          (event & kAlt) != 0, (event & kAltGraph) != 0};
    if (std::optional<Key> key = pcKeyOf(press)) keys.push_back(*key);
  }
  for (const Key& key : keys) {
    if (key.isBreak) {
      // Keys are handled in order, so those pressed after the break are still queued.
      keyboard_.clear();
      breakPressed_ = true;
    } else {
      keyboard_.push_back(key);
    }
  }
}

bool BrowserBackend::takeBreak(std::vector<Key>& keys) {
  if (!breakPressed_) return false;
  breakPressed_ = false;
  keys.push_back(Key::breakEntry());
  return true;
}

void BrowserBackend::waitForEvent(std::optional<Instant> deadline) {
  // With no deadline the page gets -1, which no clock reading equals.
  pageWait(deadline ? std::chrono::duration<double, std::milli>(*deadline).count() : -1.0);
}

void BrowserBackend::waitForInput(std::optional<Instant> deadline, std::size_t room,
                                  std::vector<Key>& keys) {
  for (;;) {
    takeEvents();
    const bool broke = takeBreak(keys);
    // A break is handed on even when room is 0 and does not use any of it, so the caller can
    // receive room + 1 keys.
    if (broke || !keyboard_.empty()) {
      for (; room > 0 && !keyboard_.empty(); --room) {
        keys.push_back(keyboard_.front());
        keyboard_.pop_front();
      }
      return;
    }
    if (deadline && now() >= *deadline) return;
    waitForEvent(deadline);
  }
}

bool BrowserBackend::waitForKeyPress(std::optional<Instant> deadline, std::vector<Key>& keys) {
  takeEvents();
  // Taken after draining, so presses made before the call do not count; a break still pending does
  // end the wait.
  const std::uint64_t before = presses_;
  for (;;) {
    if (takeBreak(keys) || presses_ > before) return true;
    if (deadline && now() >= *deadline) return false;
    waitForEvent(deadline);
    takeEvents();
  }
}

void BrowserBackend::sleepUntil(Instant deadline, std::vector<Key>& keys) {
  for (;;) {
    takeEvents();
    // Ordinary keys do not cut the sleep short; they stay in keyboard_ for a later waitForInput.
    if (takeBreak(keys) || now() >= deadline) return;
    waitForEvent(deadline);
  }
}

void BrowserBackend::discardInput() {
  takeEvents();
  // breakPressed_ is left alone, so a pending break still comes out at the next wait.
  keyboard_.clear();
}

// Does not come back, because the promise pageEnd awaits is never settled.
void BrowserBackend::end(int status) { pageEnd(status); }
