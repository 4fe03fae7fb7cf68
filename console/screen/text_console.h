#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen/console_backend.h"
#include "console/screen/screen_model.h"

// The program's one text console: the screen model, the key queue, the bell and the
// pauses, over a backend that shows them. Writes change the model; the backend is brought
// up to date whenever the program waits (a pause, a beep, a key read), which is the only
// time a user can look, and before the program acts on a key that was already waiting, so
// that every screen drawn reaches the display.
class TextConsole {
 public:
  explicit TextConsole(ConsoleBackend& backend);

  void openConsole();
  void setColor(int foreground, int background);
  void clearScreen();
  void locate(int row, int column);
  void writeText(std::string_view text);
  void newLine();
  void printLine(std::string_view text);
  void beep();
  // A refused key's tone, as beep(), except that refusals that follow each other at once
  // (a paste, a held key, a flood) share a few tones.
  void refuse();
  void pauseSeconds(std::int32_t seconds);
  std::string pollKey();
  [[noreturn]] void closeConsole();

  // Blocks until a key is in the queue, without taking it.
  void waitForKey();
  // Takes the next key, waiting with the cursor shown in `shape` until one comes.
  Key readKey(CursorShape shape);
  // Whether a key is waiting, after taking in what the keyboard has sent.
  bool keyWaiting();
  void discardKeys();
  // Writes codes at the cursor, keeping the colours of the cells written into.
  void writeCodes(std::string_view text);
  void setKeyLabels(bool on) {
    screen_.setKeyLabels(on);
    drawn_ = true;
  }
  bool keyLabels() const { return screen_.keyLabels(); }
  // The end after the break key: the closing lines, one key, then the end of the program.
  [[noreturn]] void endAfterBreak();

  const ScreenModel& screen() const { return screen_; }
  int row() const { return screen_.row(); }
  int column() const { return screen_.column(); }

 private:
  void present(std::optional<CursorShape> shownCursor = std::nullopt);
  // Sends what was drawn since the display was last brought up to date.
  void flush();
  void takeInput(std::optional<Instant> deadline);
  void enqueue(const std::vector<Key>& keys);
  void waitUntil(Instant deadline);

  ConsoleBackend& backend_;
  ScreenModel screen_;
  std::deque<Key> queue_;
  bool drawn_ = false;  // the model changed since it was last presented
  int runTones_ = 0;    // tones of the run of refusals that the last one belongs to
  std::optional<Instant> lastRefusal_;
};
