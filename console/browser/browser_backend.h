#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "console/screen/console_backend.h"

// The text console in a browser page: the page draws the screen on its canvas, makes the
// tone and collects key presses; waiting hands control back to the page (through
// Asyncify) until a key comes or the deadline passes.
class BrowserBackend : public ConsoleBackend {
 public:
  // The page takes the canvas and the keys as it loads, before the program starts.
  void start() override {}
  void present(const ScreenModel& screen, const CursorView& cursor) override;
  void bell() override;
  Instant now() override;
  void waitForInput(std::optional<Instant> deadline, std::size_t room,
                    std::vector<Key>& keys) override;
  bool waitForKeyPress(std::optional<Instant> deadline, std::vector<Key>& keys) override;
  void sleepUntil(Instant deadline, std::vector<Key>& keys) override;
  void discardInput() override;

 protected:
  void end(int status) override;

 private:
  // Turns the presses the page has collected into keys for the keyboard. Ctrl+Break drops
  // the keys before it and waits apart, to come out of turn wherever the program waits.
  void takeEvents();
  // Hands on a Ctrl+Break pressed since the last call; true if there was one.
  bool takeBreak(std::vector<Key>& keys);
  // Gives the page control until an event comes or the deadline passes.
  void waitForEvent(std::optional<Instant> deadline);

  std::deque<Key> keyboard_;     // keys pressed and not yet taken by the console
  bool breakPressed_ = false;
  std::uint64_t presses_ = 0;    // every press, also those that give no key
};
