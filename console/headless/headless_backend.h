#pragma once

#include <deque>
#include <stdexcept>
#include <vector>

#include "console/screen/console_backend.h"

// Thrown where the real terminal would end the program.
struct ProgramEnded {
  int status;
};

// Thrown when the program waits for a key with no scripted key left: the script is over.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the program waits for a key that the script lacks") {}
};

// A console without a terminal: keys come from a script, time from a virtual clock that
// jumps to the next event instead of waiting, and the last presented screen is kept. A
// scripted key stays with the keyboard until it is taken; a break entry comes out of turn
// wherever the program waits, dropping the keys before it, as the interrupt signal does.
class HeadlessBackend : public ConsoleBackend {
 public:
  // A key that arrives `delay` after the previous scripted key (or after the start).
  void scriptKey(Key key, Instant delay = Instant::zero());
  void scriptText(std::string_view text, Instant delay = Instant::zero());
  std::size_t keysLeft() const { return script_.size(); }

  // Each bell with the moment it sounded and the screen shown then.
  struct Bell {
    Instant at;
    ScreenModel shown;
  };
  const std::vector<Bell>& bells() const { return bells_; }
  const ScreenModel& shown() const { return shown_; }
  const CursorView& cursor() const { return cursor_; }

  void start() override {}
  void present(const ScreenModel& screen, const CursorView& cursor) override;
  void bell() override { bells_.push_back({now_, shown_}); }
  Instant now() override { return now_; }
  void waitForInput(std::optional<Instant> deadline, std::size_t room,
                    std::vector<Key>& keys) override;
  bool waitForKeyPress(std::optional<Instant> deadline, std::vector<Key>& keys) override;
  void sleepUntil(Instant deadline, std::vector<Key>& keys) override;
  void discardInput() override;

 protected:
  void end(int status) override { throw ProgramEnded{status}; }

 private:
  struct ScriptedKey {
    Instant at;
    Key key;
  };
  // Takes the first break entry due by the deadline, with what is due before it; true if one was.
  bool takeBreak(std::optional<Instant> deadline, std::vector<Key>& keys);

  std::deque<ScriptedKey> script_;
  Instant lastScripted_ = Instant::zero();
  Instant now_ = Instant::zero();
  std::vector<Bell> bells_;
  ScreenModel shown_;
  CursorView cursor_;
};
