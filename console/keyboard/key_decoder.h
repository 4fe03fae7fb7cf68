#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen/clock.h"
#include "console/keyboard/key.h"

// Turns the bytes a terminal sends for key presses into the keyboard queue's PC keys.
// It reads neither the terminal nor the clock: the caller hands in both.
class KeyDecoder {
 public:
  // highBytes: null for UTF-8 input; otherwise the Unicode character of each byte 0x80..0xFF
  // of a single-byte character set (0 where the byte has none).
  explicit KeyDecoder(const std::array<char32_t, 128>* highBytes = nullptr);

  // Bytes read from the terminal at `now`; appends every complete key to `out`. The bytes
  // go on from those still pending, however late they come: bytes that waited unread came
  // in time as far as anyone can tell, so the caller calls expire() first when the deadline
  // passed with nothing to read.
  void feed(std::string_view bytes, Instant now, std::vector<Key>& out);

  // Completes what waits past its timeout: a lone Esc becomes the Esc key; a started but
  // unfinished sequence or string is dropped. Does nothing before deadline().
  void expire(Instant now, std::vector<Key>& out);

  // When expire() must run next, if anything is pending.
  std::optional<Instant> deadline() const;

  // Counted from the last byte that arrived. A lone Esc is told apart from the start of a
  // sequence soon, so that Esc does not lag noticeably; a person needs longer between two
  // keys, so Esc followed by a quickly typed key stays two keys instead of one Alt
  // combination. Yet an ssh link or a loaded machine can hold back the rest of a key's
  // bytes for tens of milliseconds.
  static constexpr Instant kEscapeTimeout = std::chrono::milliseconds(100);
  // Once a sequence has surely begun (ESC [, ESC O, a string's ESC ] or ESC P and what
  // follows), nothing else can be meant: its rest may take longer still.
  static constexpr Instant kSequenceTimeout = std::chrono::milliseconds(500);

  // Longest sequence held; a longer one is garbage and is skipped to its end.
  static constexpr std::size_t kMaxSequence = 64;

 private:
  void decode(bool atEnd, std::vector<Key>& out);

  std::optional<std::array<char32_t, 128>> highBytes_;
  std::string pending_;     // the start of a key whose remaining bytes have not come yet
  bool discarding_ = false; // inside an over-long sequence, until its final byte
  bool inString_ = false;   // inside a control string, until its terminator
  Instant lastInput_{};
};
