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

  // Bytes read from the terminal at `now`; appends every complete key to `out`.
  void feed(std::string_view bytes, Instant now, std::vector<Key>& out);

  // Completes what waits past its timeout: a lone Esc becomes the Esc key; a started but
  // unfinished sequence is dropped. Does nothing before deadline().
  void expire(Instant now, std::vector<Key>& out);

  // When expire() must run next, if anything is pending.
  std::optional<Instant> deadline() const;

  // Counted from the last byte that arrived. A terminal writes a key's whole sequence at
  // once, so its bytes come within a few milliseconds even when the connection splits them;
  // a person needs longer between two keys, so Esc followed by a quickly typed key stays
  // two keys instead of one Alt combination, and Esc does not lag noticeably.
  static constexpr Instant kEscapeTimeout = std::chrono::milliseconds(50);

  // Longest sequence held; a longer one is garbage and is skipped to its end.
  static constexpr std::size_t kMaxSequence = 64;

 private:
  void decode(bool atEnd, std::vector<Key>& out);

  std::optional<std::array<char32_t, 128>> highBytes_;
  std::string pending_;     // the start of a key whose remaining bytes have not come yet
  bool discarding_ = false; // inside an over-long sequence, until its final byte
  Instant lastInput_{};
};
