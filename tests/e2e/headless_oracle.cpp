/*
 * Runs the program's main loop on a headless backend with scripted keys and returns the screen it
 * leaves. The run is ended by an exception thrown out of a wait or by the program's own end, and
 * the screen is read from the backend afterwards.
 */
#include "headless_oracle.h"

#include "app/main_loop.h"
#include "console/headless/headless_backend.h"
#include "console/screen/text_console.h"

namespace {

class StoppingBackend : public HeadlessBackend {
 public:
  explicit StoppingBackend(StopAt stop) : stop_(stop) {}
  void waitForInput(std::optional<Instant> deadline, std::size_t room,
                    std::vector<Key>& keys) override {
    // The check comes before the base class handles the wait, so the screen stays as it was when
    // the pause began.
    stopAtAPause(deadline);
    HeadlessBackend::waitForInput(deadline, room, keys);
  }
  bool waitForKeyPress(std::optional<Instant> deadline, std::vector<Key>& keys) override {
    stopAtAPause(deadline);
    return HeadlessBackend::waitForKeyPress(deadline, keys);
  }
  void sleepUntil(Instant deadline, std::vector<Key>& keys) override {
    stopAtAPause(deadline);
    HeadlessBackend::sleepUntil(deadline, keys);
  }

 private:
  void stopAtAPause(std::optional<Instant> deadline) {
    // A deadline already reached is no pause, and a wait without a deadline is left to the base
    // class.
    if (stop_ == StopAt::Pause && keysLeft() == 0 && deadline && *deadline > now())
      throw ScriptExhausted();
  }

  StopAt stop_;
};

}  // namespace

ScreenModel screenAfterKeys(const std::string& keys, StopAt stop) {
  std::vector<Key> pcKeys;
  for (char c : keys) pcKeys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  return screenAfterKeys(pcKeys, stop);
}

ScreenModel screenAfterKeys(const std::vector<Key>& keys, StopAt stop) {
  StoppingBackend backend(stop);
  // Keys come far apart, as from a user who looks at each screen before the next key.
  for (const Key& key : keys) backend.scriptKey(key, std::chrono::seconds(10));
  TextConsole console(backend);
  console.openConsole();
  // Both exceptions are normal ends of a run; any other passes on to the test.
  try {
    MainLoop(console);
  } catch (const ScriptExhausted&) {
  } catch (const ProgramEnded&) {
  }
  return backend.shown();
}
