#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/screen/console_backend.h"
#include "console/screen/screen_model.h"
#include "console/terminal/terminal_traits.h"

// Turns the screen model into terminal output, sending only what differs from what the
// terminal already shows: a back buffer (the model) drawn onto a front buffer (our record
// of the terminal), with minimal cursor moves and colour changes.
class TerminalRenderer {
 public:
  TerminalRenderer(int rows, int columns, TerminalTraits traits);

  // The terminal's size changed or its content is unknown: the bytes that blank it, after
  // which the next render draws every cell.
  std::string reset(int rows, int columns);
  // The bytes that make the terminal show `screen` and `cursor`.
  std::string render(const ScreenModel& screen, const CursorView& cursor);
  // The bytes that leave the terminal's cursor at the console's cursor position, at the end.
  std::string placeCursor(const CursorView& cursor) const;
  // The bytes that hand the terminal back: default colours, the user's cursor shape, and
  // the cursor visible.
  static std::string undoSequence(CursorStyle cursorStyle);

  int visibleRows() const;

 private:
  static constexpr int kDefault = -1;  // terminal's default colours, after a reset
  static constexpr int kUnknown = -2;


  void renderRow(const ScreenModel& screen, int row);
  void moveTo(int row, int column, const ScreenModel& screen);
  void setAttribute(int attribute);
  void putCell(int row, int column, const ScreenCell& cell);
  void eraseRun(int row, int column, int length, std::uint8_t attribute);
  void eraseDisplayIfShorter(const ScreenModel& screen);
  // Scrolls the terminal's text window when the model scrolled, instead of redrawing it.
  void scrollIfShorter(const ScreenModel& screen);
  bool rowMatches(const ScreenModel& screen, int row, int frontRow) const {
    return rowKnown_[slotOf(frontRow)] && front_[slotOf(frontRow)] == screen.line(row);
  }
  // After a cell just written, repeats it over the identical cells that follow; gives the
  // column to go on from.
  int repeatCell(int row, int column, const ScreenModel& screen);
  bool changed(const ScreenModel& screen, int row, int column) const;
  void renderCursor(const CursorView& cursor, const ScreenModel& screen);

  int rows_;
  int columns_;
  TerminalTraits traits_;
  // What the terminal shows, for the rows it is known of: after a reset, no row is.
  std::array<ScreenModel::Line, kScreenRows> front_{};
  std::array<bool, kScreenRows> rowKnown_{};
  int cursorRow_ = 0;  // 0: unknown
  int cursorColumn_ = 0;
  int attribute_ = kUnknown;
  std::optional<bool> cursorVisible_;
  std::optional<CursorShape> cursorShape_;
  std::string out_;
};
