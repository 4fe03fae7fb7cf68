#pragma once

#include <cstdint>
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
  void waitForInput(std::optional<Instant> deadline, std::vector<Key>& keys) override;
  std::uint64_t takeSilentPresses() override;

 protected:
  void end(int status) override;

 private:
  // Turns the presses the page has collected into keys.
  void takeEvents(std::vector<Key>& keys);

  std::uint64_t silentPresses_ = 0;
};
