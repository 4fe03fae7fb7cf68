#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.h"
#include "console/headless/headless_backend.h"
#include "console/screen/text_console.h"

// The codes of `length` cells from (row, column).
inline std::string textOf(const ScreenModel& screen, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c) out += static_cast<char>(screen.cell(row, c).code);
  return out;
}

// The headless backend, keeping every screen the program shows and when it showed it.
class RecordingBackend : public HeadlessBackend {
 public:
  struct Frame {
    Instant at;
    ScreenModel screen;
  };

  void present(const ScreenModel& screen, const CursorView& cursor) override {
    HeadlessBackend::present(screen, cursor);
    frames.push_back({now(), screen});
  }

  // The first or the last frame that shows `text` at (row, column); null if none does.
  const Frame* firstShowing(int row, int column, std::string_view text) const {
    for (const Frame& frame : frames)
      if (shows(frame, row, column, text)) return &frame;
    return nullptr;
  }
  const Frame* lastShowing(int row, int column, std::string_view text) const {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
      if (shows(*it, row, column, text)) return &*it;
    return nullptr;
  }

  std::vector<Frame> frames;

 private:
  static bool shows(const Frame& frame, int row, int column, std::string_view text) {
    return textOf(frame.screen, row, column, static_cast<int>(text.size())) == text;
  }
};

// The program run on a console of its own with `keys` typed at once at the start, until it
// ends or waits for a key the script lacks: the backend with what it was shown.
inline std::unique_ptr<RecordingBackend> runProgramWith(const std::string& keys) {
  auto backend = std::make_unique<RecordingBackend>();
  backend->scriptText(keys);
  TextConsole console(*backend);
  try {
    MainLoop(console);
  } catch (const ProgramEnded&) {
  } catch (const ScriptExhausted&) {
  }
  return backend;
}

// A text console on the recording headless backend.
class HeadlessConsole : public ::testing::Test {
 protected:
  HeadlessConsole() : console(backend) { console.openConsole(); }

  // The model's cells, which may not have been shown yet.
  std::string text(int row, int column, int length) const {
    return textOf(console.screen(), row, column, length);
  }
  std::uint8_t attribute(int row, int column) const {
    return console.screen().cell(row, column).attribute;
  }
  // What the user sees now.
  const ScreenModel& shown() const { return backend.shown(); }
  std::string shownText(int row, int column, int length) const {
    return textOf(shown(), row, column, length);
  }

  void type(const std::string& keys) { backend.scriptText(keys); }
  void press(Key key) { backend.scriptKey(key); }
  // Keys typed one after another, each long after the previous one.
  void typeSlowly(const std::string& keys) {
    for (char c : keys)
      backend.scriptKey(Key::character(static_cast<std::uint8_t>(c)), std::chrono::seconds(10));
  }

  // Runs the program until it ends (its status) or waits for a key the script lacks.
  std::optional<int> runProgram() {
    try {
      MainLoop(console);
    } catch (const ProgramEnded& end) {
      return end.status;
    } catch (const ScriptExhausted&) {
    }
    return std::nullopt;
  }

  RecordingBackend backend;
  TextConsole console;
};

constexpr Instant ticks(std::int64_t n) { return ticksToDuration(n); }
