#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/headless_backend.h"
#include "console/text_console.h"

// A text console on the headless backend, with helpers to read its screen.
class HeadlessConsole : public ::testing::Test {
 protected:
  HeadlessConsole() : console(backend) { console.openConsole(); }

  // The codes of `length` cells from (row, column) of the model.
  std::string text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c)
      out += static_cast<char>(console.screen().cell(row, c).code);
    return out;
  }
  std::uint8_t attribute(int row, int column) const {
    return console.screen().cell(row, column).attribute;
  }
  void type(const std::string& keys) { backend.scriptText(keys); }
  void press(Key key) { backend.scriptKey(key); }

  HeadlessBackend backend;
  TextConsole console;
};

constexpr Instant ticks(std::int64_t n) { return ticksToDuration(n); }
