#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "console/screen/clock.h"
#include "console/keyboard/key.h"
#include "console/screen/screen_model.h"

enum class CursorShape { Underline, HalfBlock };

// One bell tone lasts this long: the console waits it out, so that consecutive beeps are
// heard as separate tones, and a device that makes the tone itself makes it this long.
constexpr Instant kToneLength = std::chrono::milliseconds(200);

struct CursorView {
  bool visible = false;
  CursorShape shape = CursorShape::Underline;
  int row = 1;
  int column = 1;
};

// What the text console needs from the device under it: the real terminal, or the
// headless console of the tests.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Takes over the display and the keyboard.
  virtual void start() = 0;
  // Makes the display show `screen` and `cursor`.
  virtual void present(const ScreenModel& screen, const CursorView& cursor) = 0;
  virtual void bell() = 0;
  virtual Instant now() = 0;
  // Appends the keys that arrive to `keys`, blocking until at least one has come or the
  // deadline has passed (no deadline: no limit). A deadline not after now only collects
  // what is already there.
  virtual void waitForInput(std::optional<Instant> deadline, std::vector<Key>& keys) = 0;
  // Key presses that put nothing into the queue (a modifier key pressed alone) since the
  // last call. They end a pause all the same, so waitForInput also returns after one. A
  // device that does not report such presses has none.
  virtual std::uint64_t takeSilentPresses() { return 0; }
  // Hands the display back and ends the program.
  [[noreturn]] void finish(int status) {
    end(status);
    std::abort();  // end() never comes back; this tells the compiler so
  }

 protected:
  // Ends the process, or throws where there is no process of its own to end.
  virtual void end(int status) = 0;
};
