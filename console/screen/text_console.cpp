#include "console/screen/text_console.h"

#include <chrono>
#include <vector>

namespace {

// Keys beyond this are lost, as on a full keyboard buffer; a long paste still fits.
constexpr std::size_t kQueueCapacity = 4096;

// Before waiting for the key that ends the program after a break, so that a key still
// held down does not end it unseen.
constexpr Instant kBreakDelay = std::chrono::milliseconds(300);

}  // namespace

TextConsole::TextConsole(ConsoleBackend& backend) : backend_(backend) {}

void TextConsole::openConsole() { backend_.start(); }

void TextConsole::setColor(int foreground, int background) {
  screen_.setColor(foreground, background);
}

void TextConsole::clearScreen() { screen_.clearScreen(); }

void TextConsole::locate(int row, int column) { screen_.locate(row, column); }

void TextConsole::writeText(std::string_view text) { screen_.writeText(text); }

void TextConsole::writeCodes(std::string_view text) { screen_.writeCodes(text); }

void TextConsole::newLine() { screen_.newLine(); }

void TextConsole::printLine(std::string_view text) { screen_.printLine(text); }

void TextConsole::present(std::optional<CursorShape> shownCursor) {
  CursorView cursor;
  cursor.visible = shownCursor.has_value();
  cursor.shape = shownCursor.value_or(CursorShape::Underline);
  cursor.row = screen_.row();
  cursor.column = std::min(screen_.column(), kScreenColumns);
  backend_.present(screen_, cursor);
}

void TextConsole::takeInput(std::optional<Instant> deadline) {
  std::vector<Key> keys;
  backend_.waitForInput(deadline, keys);
  for (const Key& key : keys) {
    if (key.isBreak) queue_.clear();
    if (queue_.size() < kQueueCapacity) queue_.push_back(key);
    ++arrivals_;
  }
  arrivals_ += backend_.takeSilentPresses();
}

void TextConsole::waitUntil(Instant deadline) {
  while (backend_.now() < deadline) takeInput(deadline);
}

void TextConsole::beep() {
  present();
  backend_.bell();
  waitUntil(backend_.now() + kToneLength);
}

void TextConsole::pauseSeconds(std::int32_t seconds) {
  if (seconds < 0) return;
  std::optional<Instant> deadline;
  if (seconds > 0) {
    std::int64_t ticks = 18LL * seconds + (seconds + 2) / 5;
    deadline = backend_.now() + ticksToDuration(ticks);
  }
  // Keys typed before the pause, even those not read from the keyboard yet, are waiting
  // keys; any key pressed from here on ends the pause, also one pressed while the screen
  // is still being brought up to date.
  takeInput(backend_.now());
  const std::uint64_t arrivalsAtStart = arrivals_;
  present();
  while (arrivals_ == arrivalsAtStart && (!deadline || backend_.now() < *deadline))
    takeInput(deadline);
}

std::string TextConsole::pollKey() {
  takeInput(backend_.now());
  while (!queue_.empty()) {
    Key key = queue_.front();
    queue_.pop_front();
    if (key.isBreak) continue;
    if (key.isCharacter()) return std::string(1, static_cast<char>(key.code));
    // The enhanced keyboard's extra combinations are taken but give no key text.
    if (key.scan > scancode::LastClassic) return std::string();
    return std::string{'\0', static_cast<char>(key.scan)};
  }
  return std::string();
}

void TextConsole::waitForKey() {
  present();
  while (queue_.empty()) takeInput(std::nullopt);
}

Key TextConsole::readKey(CursorShape shape) {
  if (queue_.empty()) takeInput(backend_.now());
  if (queue_.empty()) {
    present(shape);
    while (queue_.empty()) takeInput(std::nullopt);
  }
  Key key = queue_.front();
  queue_.pop_front();
  return key;
}

bool TextConsole::keyWaiting() {
  if (queue_.empty()) takeInput(backend_.now());
  return !queue_.empty();
}

void TextConsole::discardKeys() {
  takeInput(backend_.now());
  queue_.clear();
}

void TextConsole::closeConsole() {
  present();
  backend_.finish(0);
}

void TextConsole::endAfterBreak() {
  screen_.newLine();
  screen_.writeCodes("Hit any key to return to system");
  present();
  waitUntil(backend_.now() + kBreakDelay);
  discardKeys();
  waitForKey();
  queue_.pop_front();
  screen_.newLine();
  closeConsole();
}
