/*
 * Replays scripted keys against a simulated clock. Scripting appends entries stamped with
 * cumulative times, so the queue stays in time order as long as delays are not negative. The
 * waiting calls then move the clock forward, never back, to a key's time or the deadline, and an
 * entry due exactly at the deadline still counts.
 */
#include "console/headless/headless_backend.h"

#include <algorithm>
#include <cstddef>

void HeadlessBackend::scriptKey(Key key, Instant delay) {
  lastScripted_ += delay;
  script_.push_back({lastScripted_, key});
}

// Only the first character gets the delay: "ab" with 5 ms after a key at 10 ms puts both at 15 ms.
void HeadlessBackend::scriptText(std::string_view text, Instant delay) {
  for (char c : text) {
    scriptKey(Key::character(static_cast<std::uint8_t>(c)), delay);
    delay = Instant::zero();
  }
}

void HeadlessBackend::present(const ScreenModel& screen, const CursorView& cursor) {
  shown_ = screen;
  cursor_ = cursor;
}

void HeadlessBackend::waitForInput(std::optional<Instant> deadline, std::size_t room,
                                   std::vector<Key>& keys) {
  if (script_.empty() || (deadline && script_.front().at > *deadline)) {
    if (!deadline) throw ScriptExhausted();
    if (*deadline > now_) now_ = *deadline;
    return;
  }
  if (script_.front().at > now_) now_ = script_.front().at;
  // With no room, the clock has still advanced but the keys stay queued.
  for (; room > 0 && !script_.empty() && script_.front().at <= now_; --room) {
    keys.push_back(script_.front().key);
    script_.pop_front();
  }
}

bool HeadlessBackend::takeBreak(std::optional<Instant> deadline, std::vector<Key>& keys) {
  for (std::size_t i = 0; i < script_.size(); ++i) {
    if (deadline && script_[i].at > *deadline) return false;
    if (!script_[i].key.isBreak) continue;
    now_ = std::max(now_, script_[i].at);
    keys.push_back(script_[i].key);
    // A break at index 2 removes entries 0 to 2.
    script_.erase(script_.begin(), script_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return true;
  }
  return false;
}

bool HeadlessBackend::waitForKeyPress(std::optional<Instant> deadline, std::vector<Key>& keys) {
  if (!script_.empty() && script_.front().key.isBreak) return takeBreak(deadline, keys);
  if (script_.empty() || (deadline && script_.front().at > *deadline)) {
    if (!deadline) throw ScriptExhausted();
    now_ = std::max(now_, *deadline);
    return false;
  }
  now_ = std::max(now_, script_.front().at);
  // The key stays queued for a later waitForInput.
  return true;
}

void HeadlessBackend::sleepUntil(Instant deadline, std::vector<Key>& keys) {
  // A break at 40 ends a sleep until 100 with the clock at 40; without one, typed keys stay
  // queued.
  if (!takeBreak(deadline, keys)) now_ = std::max(now_, deadline);
}

void HeadlessBackend::discardInput() {
  while (!script_.empty() && script_.front().at <= now_) script_.pop_front();
}
