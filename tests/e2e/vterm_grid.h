#pragma once

#include <string_view>
#include <vector>

#include "terminal_harness.h"

struct VTerm;
struct VTermState;

// A terminal emulator's screen kept by the tests themselves on libvterm's parser and state,
// so that what an erase leaves can be chosen: the current background, as xterm does, or
// the default colours, as GNU screen and other terminals without background-colour erase do.
class VtermGrid {
 public:
  VtermGrid(int rows, int columns, bool backgroundErase);
  ~VtermGrid();
  VtermGrid(const VtermGrid&) = delete;
  VtermGrid& operator=(const VtermGrid&) = delete;

  void feed(std::string_view bytes);
  ShownCell cell(int row, int column) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  static int onGlyph(const void* info, int row, int column, void* user);
  static int onMove(int destRow, int destColumn, int srcRow, int srcColumn, int rows, int columns,
                    void* user);
  static int onErase(int row, int column, int rows, int columns, void* user);

 private:
  ShownCell& at(int row, int column);  // 0-based, as libvterm counts
  ShownCell pen(bool erasing) const;

  int rows_;
  int columns_;
  bool backgroundErase_;
  VTerm* vterm_;
  VTermState* state_;
  std::vector<ShownCell> cells_;
};
