#include "console/screen/text_console.h"

#include <chrono>
#include <vector>

namespace {

// The program's own keyboard buffer holds as many keys as the PC's did. Keys beyond it
// wait with the terminal, which holds them (or stops the sender) until there is room, so
// a paste loses nothing; and it is all the program can lose when it ends.
constexpr std::size_t kQueueCapacity = 15;

// A run of refusals, each right after the one before (keys typed or pasted ahead faster
// than their tones), sounds at most this many tones, a second of them; the rest share
// those tones in silence, so a flood of refused keys is over as fast as it is read. Keys
// typed one by one, each after the tone before, each get their own tone.
constexpr int kRunTones = 5;
// How soon after a refusal the next one continues its run: the terminal hands on a flood
// within milliseconds, a person types the next key later than this after a tone.
constexpr Instant kRunGap = std::chrono::milliseconds(50);

// Before waiting for the key that ends the program after a break, so that a key still
// held down does not end it unseen.
constexpr Instant kBreakDelay = std::chrono::milliseconds(300);

}  // namespace

TextConsole::TextConsole(ConsoleBackend& backend) : backend_(backend) {}

void TextConsole::openConsole() { backend_.start(); }

void TextConsole::setColor(int foreground, int background) {
  screen_.setColor(foreground, background);
}

void TextConsole::clearScreen() {
  screen_.clearScreen();
  drawn_ = true;
}

void TextConsole::locate(int row, int column) { screen_.locate(row, column); }

void TextConsole::writeText(std::string_view text) {
  screen_.writeText(text);
  drawn_ = true;
}

void TextConsole::writeCodes(std::string_view text) {
  screen_.writeCodes(text);
  drawn_ = true;
}

void TextConsole::newLine() {
  screen_.newLine();
  drawn_ = true;
}

void TextConsole::printLine(std::string_view text) {
  screen_.printLine(text);
  drawn_ = true;
}

void TextConsole::present(std::optional<CursorShape> shownCursor) {
  CursorView cursor;
  cursor.visible = shownCursor.has_value();
  cursor.shape = shownCursor.value_or(CursorShape::Underline);
  cursor.row = screen_.row();
  cursor.column = std::min(screen_.column(), kScreenColumns);
  backend_.present(screen_, cursor);
  drawn_ = false;
}

void TextConsole::flush() {
  if (drawn_) present();
}

void TextConsole::enqueue(const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    if (key.isBreak) queue_.clear();
    queue_.push_back(key);
  }
}

void TextConsole::takeInput(std::optional<Instant> deadline) {
  if (queue_.size() >= kQueueCapacity) return;
  std::vector<Key> keys;
  backend_.waitForInput(deadline, kQueueCapacity - queue_.size(), keys);
  enqueue(keys);
}

void TextConsole::waitUntil(Instant deadline) {
  while (backend_.now() < deadline) {
    std::vector<Key> keys;
    backend_.sleepUntil(deadline, keys);
    enqueue(keys);
  }
}

void TextConsole::beep() {
  present();
  backend_.bell();
  waitUntil(backend_.now() + kToneLength);
}

void TextConsole::refuse() {
  if (!lastRefusal_ || backend_.now() - *lastRefusal_ > kRunGap) runTones_ = 0;
  if (runTones_ < kRunTones) {
    ++runTones_;
    beep();
  }
  lastRefusal_ = backend_.now();
}

void TextConsole::pauseSeconds(std::int32_t seconds) {
  if (seconds < 0) return;
  std::optional<Instant> deadline;
  if (seconds > 0) {
    std::int64_t ticks = 18LL * seconds + (seconds + 2) / 5;
    deadline = backend_.now() + ticksToDuration(ticks);
  }
  // Keys typed before the pause, even those not read from the keyboard yet, are waiting
  // keys and do not end it; those the queue cannot hold are lost, as from a full keyboard
  // buffer. A key pressed from here on ends the pause and stays with the keyboard.
  takeInput(backend_.now());
  if (queue_.size() >= kQueueCapacity) backend_.discardInput();
  present();
  std::vector<Key> keys;
  backend_.waitForKeyPress(deadline, keys);
  enqueue(keys);
}

std::string TextConsole::pollKey() {
  takeInput(backend_.now());
  while (!queue_.empty()) {
    Key key = queue_.front();
    queue_.pop_front();
    if (key.isBreak) continue;
    std::string text;
    if (key.isGlyph || key.scan > scancode::LastClassic) {
      // A glyph is no key of the keyboard's, and the enhanced keyboard's extra
      // combinations are taken but give no key text.
    } else if (key.isCharacter()) {
      text = std::string(1, static_cast<char>(key.code));
    } else {
      text = std::string{'\0', static_cast<char>(key.scan)};
    }
    if (!text.empty()) flush();
    return text;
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
  } else {
    flush();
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
  queue_.clear();
  backend_.discardInput();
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
  // Exactly one key is taken: what is typed after it is left to the platform.
  while (queue_.empty()) {
    std::vector<Key> keys;
    backend_.waitForInput(std::nullopt, 1, keys);
    enqueue(keys);
  }
  screen_.newLine();
  closeConsole();
}
