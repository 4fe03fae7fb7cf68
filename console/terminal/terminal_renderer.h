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

  // The terminal's size changed or its content is unknown: the bytes that take it over and
  // blank it, after which the next render draws every cell.
  std::string reset(int rows, int columns);
  // The bytes that show, instead of the screen, that the window is too small for it.
  std::string tooSmallNotice(int rows, int columns);
  // The bytes that make the terminal show `screen` and `cursor`.
  std::string render(const ScreenModel& screen, const CursorView& cursor);
  // The bytes that leave the terminal's cursor at the console's cursor position, at the end.
  std::string placeCursor(const CursorView& cursor) const;
  // The bytes that hand the terminal back: its own keypad mode, cursor colour and shape,
  // default colours, and the cursor visible.
  static std::string undoSequence(const TerminalTraits& traits);

  int visibleRows() const;

 private:
  static constexpr int kDefault = -1;  // terminal's default colours, after a reset
  static constexpr int kUnknown = -2;


  void renderRow(const ScreenModel& screen, int row);
  void moveTo(int row, int column, const ScreenModel& screen);
  // The ways of moving the cursor from where it stands to (row, column), each as the bytes
  // it costs; empty where a way does not apply.
  std::string absoluteMove(int row, int column) const;
  std::string horizontalMove(int row, int column) const;
  std::string rewriteMove(int row, int column, const ScreenModel& screen) const;
  std::string returnMove(int row, int column) const;
  std::string lineFeedMove(int row, int column) const;
  bool pendingWrap() const;
  // Whether cells of `attribute` may be made by an erase rather than written as blanks.
  bool erasable(int attribute) const;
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
  // Hides the cursor at the start of a frame that draws away from it while it is shown.
  void hideWhileDrawing(const CursorView& cursor);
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
  bool cursorVisible_ = true;  // as found, until the first output hides it
  std::optional<CursorShape> cursorShape_;
  std::optional<int> cursorColor_;
  bool drewAway_ = false;  // this frame moved the cursor or drew beyond it
  std::string out_;
};
