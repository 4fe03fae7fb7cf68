#pragma once

#include <cstddef>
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
  // Takes in up to `room` of the keys the keyboard has sent, appending them to `keys`,
  // blocking until at least one has come or the deadline has passed (no deadline: no
  // limit). A deadline not after now only collects what is already there. Keys beyond the
  // room stay with the keyboard for a later call.
  virtual void waitForInput(std::optional<Instant> deadline, std::size_t room,
                            std::vector<Key>& keys) = 0;
  // Blocks until a key is pressed or the deadline passes, without taking the key: true at
  // a key press. Keys that were pressed before the call do not count; a break entry is
  // appended to `keys` and counts as a press.
  virtual bool waitForKeyPress(std::optional<Instant> deadline, std::vector<Key>& keys) = 0;
  // Waits until the deadline without looking at the keys, which stay with the keyboard; a
  // break entry is appended to `keys` and ends the wait early.
  virtual void sleepUntil(Instant deadline, std::vector<Key>& keys) = 0;
  // Drops every key the keyboard holds.
  virtual void discardInput() = 0;
  // Hands the display back and ends the program.
  [[noreturn]] void finish(int status) {
    end(status);
    std::abort();  // end() never comes back; this tells the compiler so
  }

 protected:
  // Ends the process, or throws where there is no process of its own to end.
  virtual void end(int status) = 0;
};
