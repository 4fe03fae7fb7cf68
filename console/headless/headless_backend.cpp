#include "console/headless/headless_backend.h"

void HeadlessBackend::scriptKey(Key key, Instant delay) {
  lastScripted_ += delay;
  script_.push_back({lastScripted_, key});
}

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

void HeadlessBackend::waitForInput(std::optional<Instant> deadline, std::vector<Key>& keys) {
  if (script_.empty() || (deadline && script_.front().at > *deadline)) {
    if (!deadline) throw ScriptExhausted();
    if (*deadline > now_) now_ = *deadline;
    return;
  }
  if (script_.front().at > now_) now_ = script_.front().at;
  while (!script_.empty() && script_.front().at <= now_) {
    keys.push_back(script_.front().key);
    script_.pop_front();
  }
}
